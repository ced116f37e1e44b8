// Values a level designer can get wrong, each in an otherwise sound level scene: the loader
// (and so `frostmine validate`) refuses every one with one line naming file, object and field,
// and a level scene without its game manager or player is refused by validate.
#include <gmock/gmock.h>

#include "app/ValidateCommand.h"
#include "engine/data/AssetDatabase.h"
#include "tests/app/AppTestSupport.h"

namespace app::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// A small sound level: game manager, player, crystal, igloo, tent camp, bridge, nav settings.
Json Level() {
    // The later tests lean on this order: the game manager is objects[0] and the player
    // objects[1], which the missing-object cases erase by index. PlayerCTRL comes last in the
    // player's components, since Component() takes the last one.
    return Json::parse(R"({"scene": "Level1", "objects": [
        {"name": "GameManager", "components": [{"type": "IdleEngine"}]},
        {"name": "Player", "position": [0, 0, 0], "components": [
            {"type": "CharacterController"}, {"type": "PlayerCTRL"}]},
        {"name": "Crystal", "components": [{"type": "Facility", "tInterval": 1}]},
        {"name": "Igloo", "components": [{"type": "Facility_Igloo", "cost": 10, "stepCost": 2}]},
        {"name": "Tent", "components": [{"type": "Facility_TentCamp", "coinCost": 10, "stepCost": 2}]},
        {"name": "Nav", "components": [{"type": "NavMeshSettings", "cellSize": 0.25}]}
    ]})");
}

// Runs the validate command in-process. One assets folder serves every Validate() call of a test,
// so each call rewrites its files and the looping tests never see the scene of the case before.
class ValidateRangesTest : public AppTest {
  protected:
    // Writes `scene` as the only scene of a fresh assets folder and validates it.
    int Validate(const Json& scene) {
        engine::test::TempFolder::WriteText(assets / "project.json",
                                            R"({"layers": {"Default": 0}, "tags": ["Untagged"]})");
        engine::test::TempFolder::WriteText(assets / "assets.json", "{}");
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        // The fixed name replaces the previous call's scene, and it is the "scenes/Level1.json"
        // that the expected messages begin with.
        engine::test::TempFolder::WriteText(assets / "scenes" / "Level1.json", scene.dump(2));
        // Both streams would otherwise keep the text of earlier calls, and the tests that count
        // lines in err need this run's alone.
        out.str("");
        err.str("");
        return ValidateCommand::Run(assets.path, out, err);
    }
    // Returns a reference into `scene`, so assigning through it edits the caller's document. It
    // takes the object's last component: for "Player" that is PlayerCTRL, not CharacterController.
    static Json& Component(Json& scene, const std::string& object) {
        for (Json& o : scene["objects"])
            if (o["name"] == object) return o["components"].back();
        // A misspelt object name in a case fails the test here instead of validating an unchanged
        // level.
        throw std::runtime_error("no object " + object);
    }
    engine::test::TempFolder assets;
};

// The baseline for the other tests: a refusal there can be put down to the one change made only
// while the unchanged level passes.
TEST_F(ValidateRangesTest, ASoundLevelPasses) {
    EXPECT_EQ(Validate(Level()), 0) << err.str();
}

TEST_F(ValidateRangesTest, EachValueOutsideItsRangeIsOneLineNamingFileObjectAndField) {
    struct Case {
        const char* object;
        const char* field;
        Json value;
        const char* says;
    };
    // maxCart is tried on both sides of 1..100. cellSize uses 0.01 because 0 is itself allowed, so
    // only a value between 0 and 0.05 shows the lower bound. 1e308 fits a double but not a float
    // (at most about 3.4e38), so it parses as JSON and is refused on narrowing.
    const Case cases[] = {
        {"Player", "maxCart", -1, "PlayerCTRL.maxCart: maxCart must be in 1..100, got -1"},
        {"Player", "maxCart", 1000000, "PlayerCTRL.maxCart: maxCart must be in 1..100"},
        {"Player", "cartCapacity", 0, "PlayerCTRL.cartCapacity"},
        {"GameManager", "mineSpeed", 0,
         "IdleEngine.mineSpeed: mineSpeed must be in 0.001..100, got 0"},
        {"GameManager", "mineSpeed", -1, "IdleEngine.mineSpeed"},
        {"GameManager", "mineStrength", 1000000000, "IdleEngine.mineStrength"},
        {"Crystal", "tInterval", 0, "Facility.tInterval: tInterval must be above 0, got 0"},
        {"Crystal", "capacity", 0, "Facility.capacity"},
        {"Igloo", "cost", -5, "Facility_Igloo.cost: cost must be at least 0, got -5"},
        {"Tent", "coinCost", -1, "Facility_TentCamp.coinCost"},
        {"Nav", "cellSize", 0.01,
         "NavMeshSettings.cellSize: cellSize must be 0 (a third of agentRadius) or in 0.05..10"},
        {"Player", "position", Json::array({1e308, 0, 0}),
         "\"Player\", position: number out of range for a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.field + " = " + c.value.dump());
        Json scene = Level();
        // position is a key of the object itself, not of a component, so Component() cannot reach
        // it.
        if (std::string(c.field) == "position") {
            for (Json& o : scene["objects"])
                if (o["name"] == c.object) o["position"] = c.value;
        } else {
            // Adds the key where Level() leaves it out, as with maxCart, and overwrites it where
            // it is set, as with tInterval.
            Component(scene, c.object)[c.field] = c.value;
        }
        EXPECT_EQ(Validate(scene), 1);
        const std::string lines = err.str();
        // Two newlines also prove that one bad value does not set off further errors.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2)
            << lines << "one error and the summary";
        EXPECT_THAT(lines,
                    HasSubstr("scenes/Level1.json: object \"" + std::string(c.object) + "\""));
        EXPECT_THAT(lines, HasSubstr(c.says));
    }
}

TEST_F(ValidateRangesTest, ModelsAreNamedFromTheEnginesShapesAndTheGamesModels) {
    for (const char* model : {"Cube", "Igloo", "PortalRing"}) {
        SCOPED_TRACE(model);
        Json scene = Level();
        // The inner braces matter: they make "components" an array holding one object, not an
        // object.
        scene["objects"].push_back(
            {{"name", "Hut"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", model}}}}});
        EXPECT_EQ(Validate(scene), 0) << err.str();
    }
    // A misspelling, a wrong case, a number and an explicit null: null is refused too, not taken
    // as an absent field.
    for (const Json& wrong : {Json("Iglu"), Json("igloo"), Json(10), Json(nullptr)}) {
        SCOPED_TRACE(wrong.dump());
        Json scene = Level();
        scene["objects"].push_back(
            {{"name", "Hut"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", wrong}}}}});
        EXPECT_EQ(Validate(scene), 1);
        const std::string lines = err.str();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
        EXPECT_THAT(lines, HasSubstr("scenes/Level1.json: object \"Hut\", MeshRenderer.mesh: "
                                     "expected one of Bird, Box, Cabin,"));
        EXPECT_THAT(lines, HasSubstr("Igloo, IglooBuild,"));
        // dump() keeps the quotes of a string, so the text ends in got "Iglu" for a name but got
        // 10 for a number.
        EXPECT_THAT(lines, HasSubstr(", got " + wrong.dump()));
    }
}

TEST_F(ValidateRangesTest, ALevelHoldsOneGameManagerAndOnePlayer) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* says;
    };
    // Extra objects are appended, so the indexes of the others stay. The erase calls rely on
    // Level()'s order: 1 is the player, 0 the game manager.
    const Case cases[] = {
        {"two players",
         [](Json& s) {
             s["objects"].push_back({{"name", "Twin"}, {"components", {{{"type", "PlayerCTRL"}}}}});
         },
         "a scene holds one PlayerCTRL, this one 2: \"Player\", \"Twin\""},
        {"two game managers",
         [](Json& s) {
             s["objects"].push_back(
                 {{"name", "Other"}, {"components", {{{"type", "IdleEngine"}}}}});
         },
         "a scene holds one IdleEngine, this one 2"},
        {"no player", [](Json& s) { s["objects"].erase(1); },
         "a level scene holds one PlayerCTRL, this one 0"},
        {"no game manager", [](Json& s) { s["objects"].erase(0); },
         "a level scene holds one IdleEngine, this one 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so an erase or an added twin does not carry over and shift the
        // next case's indexes.
        Json scene = Level();
        c.change(scene);
        EXPECT_EQ(Validate(scene), 1);
        // The message follows the file name directly, with no object part, because the count
        // belongs to the scene as a whole.
        EXPECT_THAT(err.str(), HasSubstr("scenes/Level1.json: " + std::string(c.says)));
    }
}

}  // namespace
}  // namespace app::test
