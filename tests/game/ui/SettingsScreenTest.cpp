// The settings screen of the shipped levels, through the real loader: opened by the gear, by
// Escape and by a gamepad's Start over a frozen level; its choices stored and handed to the
// mixer (the recording audio device) and the shell (the recording shell); its rows a finger
// high and inside the safe area on a phone.
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/SettingsScreen.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::AppShell;
using engine::AudioMix;
using engine::PreferenceKeys;
using engine::Rect;
using engine::Settings;

const std::string kScreen = "Canvas/Settings";
const std::string kPage = "Canvas/Settings/Frame/Panel/General/";

class SettingsScreenTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.SetSceneSource([this](const std::string& name, std::string& error) {
            ++loads;
            std::vector<std::string> errors;
            auto scene = engine::SceneLoader::Load(name, errors);
            for (auto& e : errors) error += e + "\n";
            return scene;
        });
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
        Run(3);  // the arrival is over
    }
    bool Shown(const std::string& path) {
        engine::SceneObject* o = Scene().Find(path);
        return o && o->ActiveInHierarchy();
    }
    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(engine::UiSystem::ClickPath(Scene(), path, error)) << error;
        Frames(1);
    }
    void Press(std::string_view key) {
        engine::Input::PressKey(key);
        Frames(1);
    }
    SettingsScreen& Screen() { return *Scene().FindObjectOfType<SettingsScreen>(true); }
    std::string TextOf(const std::string& path) {
        return Scene().Find(path)->GetComponent<engine::Text>()->text;
    }
    engine::Vec3 PlayerAt() {
        return Scene().FindObjectOfType<PlayerCTRL>()->GetTransform().Position();
    }

    int loads = 0;
};

TEST_F(SettingsScreenTest, TheGearOpensItOverAFrozenLevelAndResumeLetsTimeRunAgain) {
    EXPECT_FALSE(Shown(kScreen));
    Click("Canvas/SettingsButton");
    ASSERT_TRUE(Shown(kScreen));
    EXPECT_TRUE(engine::Time::Paused());
    EXPECT_EQ(engine::UiFocus::Of(Scene()).Focused(), nullptr) << "a tap shows no focus";

    // Walking while it is open moves nobody and the game's clock stands.
    const double now = engine::Time::Now();
    const engine::Vec3 at = PlayerAt();
    engine::Input::SetAxis(engine::Input::kVertical, 1);
    Run(1);
    engine::Input::SetAxis(engine::Input::kVertical, 0);
    EXPECT_EQ(engine::Time::Now(), now);
    EXPECT_FLOAT_EQ(glm::distance(PlayerAt(), at), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(dataFolder.path / "saveFile.dat"))
        << "opening saves nothing: a restart from here goes back to the last save";

    Click(kPage + "Resume");
    EXPECT_FALSE(Shown(kScreen));
    EXPECT_FALSE(engine::Time::Paused());
    Run(0.5);
    EXPECT_GT(engine::Time::Now(), now);

    Click("Canvas/SettingsButton");
    Click(kScreen + "/Shade");  // a tap beside the panel
    EXPECT_FALSE(Shown(kScreen));
    EXPECT_FALSE(engine::Time::Paused());
    EXPECT_EQ(loads, 1);
}

TEST_F(SettingsScreenTest, EscapeAndStartOpenItWithTheFocusOnResumeAndEscapeCancelsFirst) {
    Press(engine::Input::kEscapeKey);
    ASSERT_TRUE(Shown(kScreen));
    engine::Selectable* resume = Scene().Find(kPage + "Resume")->GetComponent<engine::Selectable>();
    EXPECT_EQ(engine::UiFocus::Of(Scene()).Focused(), resume);

    // The restart's question over it: Escape takes the question away first, then the screen.
    Click(kPage + "Restart");
    ASSERT_TRUE(Shown(kScreen + "/RestartQuestion"));
    Press(engine::Input::kEscapeKey);
    EXPECT_FALSE(Shown(kScreen + "/RestartQuestion"));
    EXPECT_TRUE(Shown(kScreen));
    Press(engine::Input::kEscapeKey);
    EXPECT_FALSE(Shown(kScreen));
    EXPECT_FALSE(engine::Time::Paused());

    // Start opens and closes, the question going with the screen.
    Press(engine::Input::kStartButton);
    ASSERT_TRUE(Shown(kScreen));
    EXPECT_EQ(engine::UiFocus::Of(Scene()).Focused(), resume);
    Click(kPage + "Restart");
    Press(engine::Input::kStartButton);
    EXPECT_FALSE(Shown(kScreen));
    EXPECT_FALSE(engine::Time::Paused());
    Press(engine::Input::kStartButton);
    EXPECT_FALSE(Shown(kScreen + "/RestartQuestion")) << "a question closed with its screen";

    // The gamepad's B (the focus's "back") resumes.
    EXPECT_TRUE(engine::UiFocus::Of(Scene()).Back());
    Frames(1);
    EXPECT_FALSE(Shown(kScreen));
    EXPECT_EQ(loads, 1) << "nothing restarted";
}

TEST_F(SettingsScreenTest, VolumesAndTheMuteAreStoredAndReachTheMixer) {
    engine::HeadlessAudioDevice& mixer = engine::AudioDevice::Headless();
    Click("Canvas/SettingsButton");
    EXPECT_EQ(TextOf(kPage + "SoundVolume/Bar/Value"), "100");
    for (int i = 0; i < 3; ++i) Click(kPage + "SoundVolume/Down");
    Click(kPage + "AmbienceVolume/Up");                                 // at the top already
    for (int i = 0; i < 12; ++i) Click(kPage + "AmbienceVolume/Down");  // down past 0
    Click(kPage + "AmbienceVolume/Up");
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kSoundVolume, -1), 70);
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kAmbienceVolume, -1), 10);
    EXPECT_EQ(TextOf(kPage + "SoundVolume/Bar/Value"), "70");
    EXPECT_FLOAT_EQ(Scene()
                        .Find(kPage + "SoundVolume/Bar/Fill")
                        ->GetComponent<engine::RectTransform>()
                        ->anchorMax.x,
                    0.7f);
    ASSERT_FALSE(mixer.Mixes().empty());
    EXPECT_EQ(mixer.Mixes().back(), (AudioMix{0.7f, 0.1f, false}));

    Click(kPage + "Sound");
    EXPECT_EQ(TextOf(kPage + "Sound/Label"), "Sound: Off");
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kSound, -1), 0);
    EXPECT_EQ(mixer.Mixes().back(), (AudioMix{0.7f, 0.1f, true})) << "the mute keeps the volumes";

    // A volume stored off the steps goes to the next step.
    Settings::SetInt(PreferenceKeys::kSoundVolume, 35);
    Click(kPage + "SoundVolume/Up");
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kSoundVolume, -1), 40);

    // The wind plays in the ambience, the game's sounds in theirs.
    Click(kPage + "Resume");
    Run(2);
    bool wind = false;
    for (const auto& play : mixer.Plays())
        if (play.clip.rfind("wind", 0) == 0) wind = play.group == engine::AudioGroup::Ambience;
    EXPECT_TRUE(wind);
}

TEST_F(SettingsScreenTest, SwitchesAreStoredAndTheRowsFollowWhatTheProgramOffers) {
    engine::RecordingAppShell& shell = AppShell::Headless();
    Click("Canvas/SettingsButton");
    // A desktop: quit and full screen, no export.
    EXPECT_TRUE(Shown(kPage + "Quit"));
    EXPECT_TRUE(Shown(kPage + "Fullscreen"));
    EXPECT_FALSE(Shown(kPage + "Export"));
    Click(kPage + "Haptics");
    Click(kPage + "Hints");
    Click(kPage + "Fullscreen");
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kHaptic, -1), 0);
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kHints, -1), 0);
    EXPECT_EQ(Settings::GetInt(PreferenceKeys::kFullscreen, -1), 1);
    EXPECT_EQ(TextOf(kPage + "Haptics/Label"), "Haptic feedback: Off");
    EXPECT_EQ(TextOf(kPage + "Hints/Label"), "Hints: Off");
    EXPECT_EQ(TextOf(kPage + "Fullscreen/Label"), "Fullscreen: On");
    Click(kPage + "Quit");
    EXPECT_THAT(shell.calls, ::testing::ElementsAre("fullscreen on", "quit"));

    // A browser page: export and import, no quit; its answers show on the screen.
    Click(kPage + "Resume");
    shell.calls.clear();
    shell.offers = {false, false, true};
    Click("Canvas/SettingsButton");
    EXPECT_FALSE(Shown(kPage + "Quit"));
    EXPECT_FALSE(Shown(kPage + "Fullscreen"));
    ASSERT_TRUE(Shown(kPage + "Export"));
    Click(kPage + "Import");
    EXPECT_EQ(TextOf("Canvas/Settings/Frame/Panel/Status"), "Choose a .frostmine file to import");
    shell.SetOutcome("Import refused: the file is not a Frostmine save");
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/Settings/Frame/Panel/Status"),
              "Import refused: the file is not a Frostmine save");
    Click(kPage + "Export");
    EXPECT_THAT(shell.calls, ::testing::ElementsAre("import", "export"));
}

// A phone held upright (390 x 844 points at three pixels a point, a notch and a home bar):
// every control is a finger (44 points) each way and the panel keeps clear of both edges.
TEST_F(SettingsScreenTest, OnAPhoneEveryControlIsAFingerWideAndClearOfTheNotch) {
    AppShell::Headless().offers = {false, true, true};
    engine::Screen::SetSize(1170, 2532);
    engine::Screen::SetPointScale(3);
    const engine::Screen::Insets insets{0, 0, 34 * 3, 47 * 3};
    engine::Screen::SetSafeInsets(insets);
    Click("Canvas/SettingsButton");
    Frames(1);
    const float finger = SettingsScreen::kTouchPoints * 3 - 1;
    const Rect safe{0, insets.bottom, 1170, 2532 - insets.bottom - insets.top};
    auto inside = [](const Rect& r, const Rect& box) {
        return r.x >= box.x - 1 && r.y >= box.y - 1 && r.x + r.width <= box.x + box.width + 1 &&
               r.y + r.height <= box.y + box.height + 1;
    };
    const Rect panel = Scene()
                           .Find("Canvas/Settings/Frame/Panel")
                           ->GetComponent<engine::RectTransform>()
                           ->ScreenRect();
    EXPECT_TRUE(inside(panel, safe));
    int controls = 0;
    for (engine::Selectable* s :
         Scene().Find(kScreen)->GetComponentsInChildren<engine::Selectable>()) {
        if (s->GetObject().Path() == kScreen + "/Shade") continue;
        const Rect r = s->GetComponent<engine::RectTransform>()->ScreenRect();
        SCOPED_TRACE(s->GetObject().Path());
        ++controls;
        EXPECT_GE(r.width, finger);
        EXPECT_GE(r.height, finger);
        EXPECT_TRUE(inside(r, panel));
    }
    EXPECT_GE(controls, 12) << "the tab, ten rows, two pairs of volume buttons";
    const Rect gear =
        Scene().Find("Canvas/SettingsButton")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_LE(gear.y + gear.height, 2532 - insets.top + 1) << "the gear sits under the notch";
    EXPECT_GE(gear.width, finger) << "the gear is a finger wide too";
    EXPECT_GE(gear.height, finger);
}

}  // namespace
}  // namespace game::test
