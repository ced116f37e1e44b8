// The Escape menu's choices: stored settings that survive a restart (a fresh Settings::Open of
// the same folder), toggled in place, with layout hits for clicks.
#include "frontend/PauseMenu.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "engine/platform/TempFolder.h"

namespace frontend {
namespace {

using Action = PauseMenu::Action;
using Item = PauseMenu::Item;

// The settings store is reached through static calls, so it is shared by the whole process;
// opening it on this fixture's temporary folder gives each test its own file and the default
// choices.
class PauseMenuTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Settings::Open(data.path); }
    // Finding items by value keeps the tests independent of the menu's order. An item that is not
    // listed gives Items().size(), one past the last valid index.
    int IndexOf(Item item) {
        const auto& items = PauseMenu::Items();
        return int(std::find(items.begin(), items.end(), item) - items.begin());
    }

    engine::test::TempFolder data;
    PauseMenu menu;
};

TEST_F(PauseMenuTest, ChoicesAreStoredAndSurviveARestart) {
    EXPECT_TRUE(PauseMenu::SoundOn());
    EXPECT_TRUE(PauseMenu::HapticsOn());
    EXPECT_FALSE(PauseMenu::FullscreenOn());
    EXPECT_TRUE(PauseMenu::HintsOn());
    menu.Open();
    // Activating a toggle flips the stored value at once and returns which choice changed, so a
    // caller can apply it without comparing old and new settings.
    EXPECT_EQ(menu.ActivateAt(IndexOf(Item::Haptics)), Action::HapticsChanged);
    EXPECT_EQ(menu.ActivateAt(IndexOf(Item::Hints)), Action::HintsChanged);
    EXPECT_EQ(PauseMenu::Label(Item::Hints), "Hints: Off");
    EXPECT_EQ(menu.ActivateAt(IndexOf(Item::Sound)), Action::SoundChanged);
    EXPECT_EQ(menu.ActivateAt(IndexOf(Item::Fullscreen)), Action::FullscreenChanged);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(engine::Settings::GetInt("ToggleHaptic", -1), 0);
    EXPECT_EQ(PauseMenu::Label(Item::Haptics), "Haptic feedback: Off");
    EXPECT_TRUE(menu.IsOpen()) << "toggles keep the menu open";

    engine::Settings::ResetForTests();  // the game quits ...
    engine::Settings::Open(data.path);  // ... and starts again
    EXPECT_FALSE(PauseMenu::HapticsOn());
    EXPECT_FALSE(PauseMenu::SoundOn());
    EXPECT_TRUE(PauseMenu::FullscreenOn());
    EXPECT_FALSE(PauseMenu::HintsOn());
    EXPECT_EQ(engine::Settings::GetInt("Hints", -1), 0);
    // The same menu object serves both runs: the choices live in Settings, not in the menu, so
    // this toggle starts from the reloaded 0 and writes 1.
    EXPECT_EQ(menu.ActivateAt(IndexOf(Item::Haptics)), Action::HapticsChanged);
    EXPECT_EQ(engine::Settings::GetInt("ToggleHaptic", -1), 1);
}

TEST_F(PauseMenuTest, OnlyOneCountsAsOnAsThePulsesRead) {
    // Any value other than 1 reads as off, so the toggle below turns 7 into 1, not into 0.
    engine::Settings::SetInt("ToggleHaptic", 7);  // a hand-edited file
    EXPECT_FALSE(PauseMenu::HapticsOn());
    menu.Open();
    menu.ActivateAt(IndexOf(Item::Haptics));
    EXPECT_EQ(engine::Settings::GetInt("ToggleHaptic", -1), 1);
}

TEST_F(PauseMenuTest, SelectionWrapsAndResumeAndQuitAreReported) {
    menu.Open();
    EXPECT_EQ(menu.Selected(), 0);
    // One step back from index 0 wraps to the last item, Quit, and one step forward from there
    // wraps to index 0, Resume.
    menu.Move(-1);
    EXPECT_EQ(PauseMenu::Items()[size_t(menu.Selected())], Item::Quit);
    EXPECT_EQ(menu.Activate(), Action::Quit);
    menu.Move(1);
    EXPECT_EQ(menu.Activate(), Action::Resume);
    EXPECT_FALSE(menu.IsOpen());
    // An index outside the list is answered with None.
    EXPECT_EQ(menu.ActivateAt(99), Action::None);
}

TEST_F(PauseMenuTest, LayoutIsCentredAndScalesWithTheWindow) {
    // The sizes cover wide, narrow and upright windows, since a panel scaled by one side alone
    // could overflow the other.
    for (engine::Vec2 screen :
         {engine::Vec2(1280, 720), engine::Vec2(2560, 1440), engine::Vec2(800, 1200),
          engine::Vec2(2520, 1080), engine::Vec2(720, 1280), engine::Vec2(1024, 768)}) {
        const PauseMenu::Layout l = PauseMenu::LayOut(screen);
        ASSERT_EQ(l.items.size(), PauseMenu::Items().size());
        EXPECT_NEAR(l.panel.Center().x, screen.x / 2, 0.5f);
        EXPECT_NEAR(l.panel.Center().y, screen.y / 2, 0.5f);
        EXPECT_GE(l.panel.x, 0);
        EXPECT_GE(l.panel.y, 0);
        EXPECT_LE(l.panel.width, screen.x);
        EXPECT_LE(l.panel.height, screen.y);
        // Drawing and hit testing must agree: the centre of item i has to map back to i, while a
        // point near the window's corner hits nothing.
        for (size_t i = 0; i < l.items.size(); ++i)
            EXPECT_EQ(PauseMenu::ItemAt(l, l.items[i].Center()), int(i));
        EXPECT_EQ(PauseMenu::ItemAt(l, {1, 1}), -1);
    }
    // Both windows have the same shape, so doubling each side must double the panel's width.
    EXPECT_NEAR(PauseMenu::LayOut({2560, 1440}).panel.width,
                2 * PauseMenu::LayOut({1280, 720}).panel.width, 0.5f);
}

}  // namespace
}  // namespace frontend
