// LevelNotes: the level's own lines for a newcomer, each shown once and in turn: at the start,
// or the first time the player comes near its place (also a place that turns up later, as a
// placed coin can does); once shown, never again in a restart, a later launch or a later lap,
// until the hints are turned on again.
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

TEST_F(LevelNotesTest, ANoteShownStaysShownAcrossRestartsLaunchesAndLaps) {
    engine::Settings::SetInt("Level", 2);
    {
        LevelNotes& n = Make();
        EXPECT_EQ(At(n, Vec3(0), 0), "Welcome");
        EXPECT_EQ(At(n, Vec3(0), 1), "Welcome");
    }
    EXPECT_EQ(engine::Settings::GetInt("NotesLevel2"), 1) << "kept the moment it showed";

    // The level again (a restart, the next launch): only what was not shown yet is due.
    LevelNotes& again = Make();
    EXPECT_EQ(again.Shown(), 1);
    EXPECT_EQ(At(again, Vec3(0), 0), "") << "the start's note was seen";
    EXPECT_EQ(At(again, Vec3(20, 0, 1), 1), "A crystal") << "a place never come near still is";
    EXPECT_EQ(engine::Settings::GetInt("NotesLevel2"), 0b101);

    // Played again after the last level (Level2 as level 7): what was seen stays quiet.
    engine::Settings::SetInt("Level", 7);
    LevelNotes& lap = Make();
    EXPECT_EQ(At(lap, Vec3(20, 0, 1), 0), "");
    EXPECT_EQ(At(lap, Vec3(0), 5), "");

    // Another level keeps its own record.
    LevelNotes& other = Make("Level3");
    EXPECT_EQ(At(other, Vec3(0), 0), "Welcome");
    EXPECT_EQ(engine::Settings::GetInt("NotesLevel3"), 1);
}

TEST_F(LevelNotesTest, ShowAgainForgetsEveryLevelsRecordAndNothingElse) {
    engine::Settings::SetInt("NotesLevel2", 7);
    engine::Settings::SetInt("NotesLevel5", 1);
    engine::Settings::SetInt("Level", 3);
    engine::Settings::SetInt("Notes", 4);  // not a level's record
    LevelNotes::ShowAgain();
    EXPECT_FALSE(engine::Settings::HasKey("NotesLevel2"));
    EXPECT_FALSE(engine::Settings::HasKey("NotesLevel5"));
    EXPECT_EQ(engine::Settings::GetInt("Level"), 3);
    EXPECT_EQ(engine::Settings::GetInt("Notes"), 4);
    LevelNotes& n = Make();
    EXPECT_EQ(At(n, Vec3(0), 0), "Welcome");
}

TEST_F(LevelNotesTest, MoreNotesThanTheRecordHoldsAreRefused) {
    LevelNotes& n = Make();
    std::vector<std::string> errors;
    n.Validate(errors);
    EXPECT_TRUE(errors.empty());
    n.notes.resize(LevelNotes::kMaxNotes + 1);
    n.Validate(errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("at most 31"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace game::test
