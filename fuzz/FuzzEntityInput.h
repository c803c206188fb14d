// A fuzz input for the entity targets: the text before a line "----" is a definition file (in its XML
// form, which reads into the same trees as the binary form), the text after it the saved package of one
// GUID. The entity is built from both, exercised, saved, destroyed and built again from its own save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "NDefMgr.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NSerialResource.h"

struct FuzzEntityInput {
    std::string definition;
    std::string saved;  // empty: nothing to restore

    FuzzEntityInput(uint8_t const* data, size_t size) {
        std::string const text(reinterpret_cast<char const*>(data), size);
        size_t const split = text.find("\n----\n");
        definition = text.substr(0, split);
        if (split != std::string::npos) saved = text.substr(split + 6);
    }

    // Builds the entity of the definition (installed under fileName) with the saved package under guid,
    // hands it to exercise, destroys it (which saves it), then builds it again from that save and exercises it.
    // The caller clears the entities, definitions and saves afterwards.
    template <typename Exercise>
    void BuildSaveAndRebuild(char const* fileName, unsigned int guid, Exercise&& exercise) const {
        NHashedString const name(fileName);
        NDefMgr* const defs = NDefMgr::GetInstance();
        defs->existenceCache.insert(true, name);
        NDefFile file;
        file.LoadXMLFromText(definition.c_str(), static_cast<int>(definition.size()));
        defs->files.insert(file, name);
        if (!saved.empty()) {
            NDefFile savedRoot;
            savedRoot.LoadXMLFromText(saved.c_str(), static_cast<int>(saved.size()));
            NSerialDataPackage package;
            package.children = savedRoot.children;
            NSerialResource::GetInstance()->SetPackage(guid, package, NHashedString());
        }
        NUtilVector<NHashedString> definitions;
        definitions.push(name);
        if (NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), guid)) {
            exercise(entity);
            // Destroying saves the entity; a save of its own beforehand would only write the same package twice.
            NEntityFactory::DestroyEntity(entity);
            if (NEntity* const again = NEntityFactory::BuildEntity<NEntity>(definitions, NHandle(), guid)) exercise(again);
        }
    }
};
