#pragma once
// Shared set-up of the generator's tests: definition files made from XML text straight into the
// definition manager's cache, as the generator finds them by name.

#include <gtest/gtest.h>

#include <cstring>

#include "NDefMgr.h"
#include "NHashedString.h"

namespace DefinitionTest {

// A definition file of that name holding the XML text's elements as its root's children.
inline void AddDefinition(char const* name, char const* xml) {
    NDefMgr* const defs = NDefMgr::GetInstance();
    NHashedString const fileName(name);
    defs->existenceCache.insert(true, fileName);
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    defs->files.insert(file, fileName);
}

// Starts and ends each test with an empty definition manager.
class DefinitionsFixture : public ::testing::Test {
protected:
    void SetUp() override { NDefMgr::DestroyInstance(); }
    void TearDown() override { NDefMgr::DestroyInstance(); }
};

}  // namespace DefinitionTest
