// LevelNotes: the level's own lines for a newcomer, each shown once and in turn: at the start,
// or the first time the player comes near its place (also a place that turns up later, as a
// placed coin can does), and only the first time the level is played.
#include "game/ui/LevelNotes.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Settings.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Vec3;

class LevelNotesTest : public GameTest {
  protected:
    LevelNotes& Make(const std::string& scene = "Level2") {
        NewScene(scene);
        LevelNotes* n = Scene().CreateObject("LevelNotes")->AddComponent<LevelNotes>();
        n->notes = {
            {"Welcome", "", 0, 5}, {"A can!", "MoneyCan", 4, 3}, {"A crystal", "Crystal", 4, 3}};
        Scene().CreateObject("Crystal")->GetTransform().SetPosition(Vec3(20, 0, 0));
        return *n;
    }
    std::string At(LevelNotes& n, Vec3 player, double t) {
        return std::string(n.Current(Scene(), player, t));
    }
};

TEST_F(LevelNotesTest, EachNoteShowsOnceInTurnWhenItsTimeOrPlaceComes) {
    engine::Settings::SetInt("Level", 2);
    LevelNotes& n = Make();
    const Vec3 home(0);
    EXPECT_EQ(At(n, home, 0), "Welcome") << "the start's note first";
    EXPECT_EQ(At(n, Vec3(20, 0, 1), 4.9), "Welcome") << "shown for its seconds, place or not";
    EXPECT_EQ(At(n, Vec3(20, 0, 1), 5.1), "A crystal") << "then the next one due";
    EXPECT_EQ(At(n, home, 8.2), "") << "over; nothing else due";

    // A coin can placed later is found once it is there.
    EXPECT_EQ(At(n, home, 9), "");
    Scene().CreateObject("MoneyCan")->GetTransform().SetPosition(Vec3(3, 0, 0));
    EXPECT_EQ(At(n, Vec3(10, 0, 0), 11), "") << "too far";
    EXPECT_EQ(At(n, Vec3(6, 0, 0), 12), "A can!");
    EXPECT_EQ(At(n, Vec3(20, 0, 1), 20), "") << "each note once";
    EXPECT_EQ(n.Shown(), 3);
}

TEST_F(LevelNotesTest, ALaterLapOfTheLevelStaysQuiet) {
    engine::Settings::SetInt("Level", 7);  // Level2 played again, after the fifth level
    LevelNotes& n = Make();
    EXPECT_FALSE(n.FirstTime());
    EXPECT_EQ(At(n, Vec3(0), 0), "");
    engine::Settings::SetInt("Level", 2);
    EXPECT_TRUE(n.FirstTime());
}

}  // namespace
}  // namespace game::test
