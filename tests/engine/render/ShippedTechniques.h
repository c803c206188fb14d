#pragma once
// Every technique description shipped in a data folder, loaded on the running renderer and every pass
// compiled and linked at once (a draw would build them one by one): each technique must link whole.

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include "NGLObjectShader.h"
#include "NRenderer.h"
#include "NTechniqueParser.h"
#include "support/TestFiles.h"

// Loads each "*_GLSL.xml" of the folder (found through the stream sources) and checks its techniques all
// came up; gives the number of descriptions found.
inline size_t ExpectEveryShippedTechniqueLinks(NRenderer* renderer, std::string const& folder) {
    std::vector<std::string> descriptions;
    if (DIR* const dir = opendir(folder.c_str())) {
        while (dirent* const entry = readdir(dir)) {
            std::string const name = entry->d_name;
            std::string const suffix = "_GLSL.xml";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) descriptions.push_back(name);
        }
        closedir(dir);
    } else {
        ADD_FAILURE() << folder << " cannot be listed";
    }
    for (std::string const& description : descriptions) {
        std::string const text = ReadFileBytes(folder + "/" + description);
        NUtilVector<NTechniqueDescription> expected;
        if (!NTechniqueParser::ParseDescription(text.c_str(), static_cast<int>(text.size()), expected)) {
            ADD_FAILURE() << description << " cannot be parsed";
            continue;
        }
        std::string const shaderFile = description.substr(0, description.size() - std::strlen("_GLSL.xml")) + ".fxo";
        NGLObjectShader* list = nullptr;
        renderer->LoadTechniques(shaderFile.c_str(), list);
        if (list == nullptr) {
            ADD_FAILURE() << shaderFile << " did not load";
            continue;
        }
        EXPECT_EQ(list->techniques.count, expected.count) << shaderFile << " has a technique whose files are missing";
        EXPECT_EQ(renderer->LinkTechniques(list), static_cast<int>(expected.count)) << shaderFile << " has a technique that did not compile or link";
        EXPECT_GT(expected.count, 0u) << shaderFile;
        renderer->ReleaseTechniques(list);
    }
    return descriptions.size();
}
