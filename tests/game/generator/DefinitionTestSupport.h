#pragma once
// Shared set-up of the generator's tests: definition files made from XML text straight into the
// definition manager's cache, as the generator finds them by name.

#include <gtest/gtest.h>

#include "NDefMgr.h"
#include "engine/entity/EntityTestSupport.h"

namespace DefinitionTest {

// A definition file of that name holding the XML text's elements as its root's children.
using EntityTest::AddDefinition;

// Starts and ends each test with an empty definition manager.
class DefinitionsFixture : public ::testing::Test {
protected:
    void SetUp() override { NDefMgr::DestroyInstance(); }
    void TearDown() override { NDefMgr::DestroyInstance(); }
};

}  // namespace DefinitionTest
