// DataTestFixture: points the asset database at one of the small fixture folders under
// tests/fixtures/data and resets the process-wide state the loader touches.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestComponents.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace engine::test {

class DataTestFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        AssetDatabase::SetRoot(Fixture("basic"));
        LoaderProbe::Events().clear();
    }

    static std::filesystem::path Fixture(const std::string& name) {
        return std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "data" / name;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (auto& l : lines) out += "\n  " + l;
        return out;
    }

    /// Loads a scene that must have no errors.
    static std::unique_ptr<Scene> LoadClean(const std::string& name) {
        std::vector<std::string> errors;
        auto scene = SceneLoader::Load(name, errors);
        EXPECT_TRUE(errors.empty()) << Joined(errors);
        EXPECT_NE(scene, nullptr);
        return scene;
    }
};

}  // namespace engine::test
