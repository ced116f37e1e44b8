// Scene links that only a whole scene can answer for, checked by `frostmine validate` on the
// small scenes under tests/fixtures/links: one wired as a level should be, one with every link
// crossed or missing (the cargo ship's canvas, image and camera; dig and trade areas that take
// the wrong facilities), and one with a facility but no game manager.
#include <gmock/gmock.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validator.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

const std::filesystem::path kLinks = std::filesystem::path(FROSTMINE_TEST_FIXTURES) / "links";

class SceneLinksTest : public GameTest {
  protected:
    /// The validate lines about one scene file.
    std::vector<std::string> ErrorsOf(const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& e : report.errors)
            if (e.find(file) != std::string::npos) out.push_back(e);
        return out;
    }
    engine::ValidationReport report = engine::Validator::ValidateAll(kLinks);
};

TEST_F(SceneLinksTest, ValidateNamesEveryMissingOrCrossedLink) {
    EXPECT_EQ(report.scenes, 3);
    EXPECT_THAT(ErrorsOf("Wired.json"), IsEmpty());
    const std::string ship = "object \"CargoShip\", Facility_CargoShip: ";
    const std::string actions = "object \"Player\", PlayerActions: ";
    EXPECT_THAT(
        ErrorsOf("Crossed.json"),
        UnorderedElementsAre(
            AllOf(HasSubstr(ship),
                  HasSubstr("no canvas among the children of the game manager \"GameManager\"")),
            AllOf(HasSubstr(ship), HasSubstr("imagePrefab is not set")),
            AllOf(HasSubstr(ship), HasSubstr("the scene has no main camera")),
            AllOf(HasSubstr(actions), HasSubstr("the dig area \"Player/DigArea\" accepts the layer "
                                                "\"Interact\" of \"CargoShip/Area\"")),
            AllOf(HasSubstr(actions), HasSubstr("the dig area \"Player/DigArea\" accepts the layer "
                                                "\"Interact\" of \"Hut/Area\"")),
            AllOf(HasSubstr(actions),
                  HasSubstr("the dig area \"Player/DigArea\" accepts no area of Facility_Crystal "
                            "\"Thrower\"")),
            AllOf(HasSubstr(actions), HasSubstr("the trade area \"Player/TradeArea\" accepts the "
                                                "layer \"Crystal\" of \"Thrower/Area\"")),
            AllOf(HasSubstr(actions), HasSubstr("the trade area \"Player/TradeArea\" accepts the "
                                                "layer \"Interact\" of \"Hut/Area\""))));
    EXPECT_THAT(
        ErrorsOf("Unmanaged.json"),
        ElementsAre(HasSubstr("object \"Hut\", Facility: the scene has no shown IdleEngine")));
}

// The links are a validate matter: the game still loads such a scene, and the ship says once
// in the log what it misses.
TEST_F(SceneLinksTest, AShipWithoutItsCanvasSaysSoWhenTheLevelStarts) {
    engine::AssetDatabase::SetRoot(kLinks);
    engine.SetSceneSource(engine::SceneLoader::Source());
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Crossed", error)) << error;
    int lines = 0;
    for (const std::string& l : engine::Log::Lines())
        lines += l.find(
                     "Facility_CargoShip on \"CargoShip\": no canvas among the children of "
                     "\"GameManager\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace game::test
