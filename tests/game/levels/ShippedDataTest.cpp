// The game's shipped data read by the engine's own loaders: every scene and template under
// assets/ validates, Level1 holds the render data a level needs, and every object a save keeps
// by id has the id tools/level_ids.json gives it. These need the game's
// components registered, so they live beside the game's tests, not in the engine's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Texture2D.h"
#include "engine/data/Validator.h"
#include "engine/input/Input.h"
#include "engine/platform/AssetsFolder.h"
#include "engine/platform/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/terrain/Terrain.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using namespace engine;
using ::testing::IsEmpty;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

class ValidatorTest : public ::testing::Test {};

// The game's own data: every scene and template under assets/ must load cleanly.
TEST_F(ValidatorTest, ShippedAssetsValidate) {
    const ValidationReport report =
        Validator::ValidateAll(AssetsFolder::ForThisBinary().sourceAssets);
    EXPECT_THAT(report.errors, IsEmpty()) << Joined(report.errors);
}

TEST(RenderDataTest, Level1HasGroundSeaSunSkyAndScenery) {
    AssetDatabase::ResetForTests();
    Log::ResetForTests();
    Log::SetStderr(false);
    std::string error;
    std::unique_ptr<Scene> scene = SceneLoader::Source()("Level1", error);
    ASSERT_TRUE(scene) << error;
    const Light* sun = Light::Sun(*scene);
    ASSERT_TRUE(sun);
    EXPECT_LT(sun->Direction().y, -0.3f) << "the sun shines down";
    ASSERT_TRUE(Environment::Of(*scene)) << "the level's theme gives its sky and fog";
    const SceneObject* islandObject = scene->Find("HomeIsland");
    ASSERT_TRUE(islandObject);
    const Terrain* island = islandObject->GetComponent<Terrain>();
    ASSERT_TRUE(island);
    EXPECT_EQ(island->DataError(), "");
    EXPECT_NEAR(island->SampleHeight({0, 0, -4}), 0, 1e-2f) << "the walkable ground is at height 0";
    EXPECT_NEAR(island->SampleHeight({5, 0, 5}), 0, 1e-2f);
    EXPECT_LT(island->SampleHeight({0, 0, -30}), -1.5f) << "beyond the coast lies the sea bed";
    EXPECT_LT(island->SampleHeight({30, 0, 5}), -1.5f);
    ASSERT_TRUE(island->materialTemplate);
    EXPECT_EQ(island->materialTemplate.name, "snow") << "footprints show on it";
    const SceneObject* sea = scene->Find("Sea");
    ASSERT_TRUE(sea);
    EXPECT_GT(sea->GetTransform().Position().y, island->SampleHeight({0, 0, -30}));
    EXPECT_GE(scene->FindObjectsOfType<MeshRenderer>().size(), 100u) << "models and scenery";
    EXPECT_TRUE(AssetDatabase::Find<RenderTarget>("Textures/screenshot_texture"));
    for (const std::string& e : AssetDatabase::CatalogueErrors()) ADD_FAILURE() << e;
}

// What a save holds by id must find the same object in every build: the shipped scenes give
// each such object the table's id (the engine assigns it), answer its former ids with it, and
// hold no object of a kept kind the table does not know.
TEST(SavedIdsDataTest, EveryObjectASaveKeepsByIdHasItsIdFromTheTable) {
    AssetDatabase::ResetForTests();
    Log::ResetForTests();
    Log::SetStderr(false);
    const std::filesystem::path assets = AssetsFolder::ForThisBinary().sourceAssets;
    std::ifstream in(assets.parent_path() / "tools" / "level_ids.json");
    ASSERT_TRUE(in);
    const Json table = Json::parse(in);
    std::set<std::string> kinds;
    for (const auto& [level, entries] : table.items())
        if (level[0] != '_')
            for (const auto& [path, e] : entries.items())
                kinds.insert(e["kind"].get<std::string>());
    int checked = 0;
    for (const auto& [level, entries] : table.items()) {
        if (level[0] == '_') continue;
        SCOPED_TRACE(level);
        std::string error;
        std::unique_ptr<Scene> scene = SceneLoader::Source()(level, error);
        ASSERT_TRUE(scene) << error;
        for (const auto& [path, e] : entries.items()) {
            if (e.value("retired", false)) continue;
            const SceneObject* o = scene->Find(path);
            ASSERT_TRUE(o) << path;
            EXPECT_EQ(o->GetInstanceID(), e["id"].get<int>()) << path;
            for (const Json& former : e.value("former", Json::array()))
                EXPECT_EQ(scene->CurrentInstanceId(former.get<int>()), o->GetInstanceID()) << path;
            ++checked;
        }
        for (Transform* root : scene->Roots())
            root->GetObject().ForEachInHierarchy([&](SceneObject& o) {
                for (const auto& c : o.Components()) {
                    if (!kinds.count(c->TypeName())) continue;
                    EXPECT_TRUE(entries.contains(o.Path()))
                        << o.Path() << " holds a " << c->TypeName() << " but has no stable id";
                }
            });
    }
    EXPECT_GE(checked, 2 * int(ShippedLevels(assets).size()))
        << "every level's brick and board bridge at least";
}

}  // namespace
}  // namespace game::test
