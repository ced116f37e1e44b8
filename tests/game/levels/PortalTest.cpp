// The portal's level change on a small level built in code: what it stores, deletes, fades and
// loads, and in which order against the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/IdleEngine.h"
#include "game/levels/Portal.h"
#include "game/ui/Notices.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

// Builds a small level in memory, calls the portal's MoveLevel and advances the clock to see what
// follows. SetUp points the data folder at a temporary one and installs a scene source that notes
// each requested name, so the change can be read from the settings, the files, the haptics and the
// list of loads. Build then makes the level, and the delayed effects show up as the tests run time
// forward.
class PortalTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::SetOverride(data.path);
        // Any name yields an empty scene, so a load needs no assets and its name lands in `loads`.
        engine.SetSceneSource([this](const std::string& name, std::string&) {
            loads.push_back(name);
            return std::make_unique<engine::Scene>(name);
        });
    }

    /// A level with a camera, a curtain, the game manager with its globalCam, a player and
    /// the portal; `withCurtain` false leaves the curtain out.
    void Build(bool withCurtain = true) {
        engine::Scene& s = NewScene("Level5");
        auto* camObj = s.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->AddComponent<engine::Camera>();
        auto* global = s.CreateObject("GlobalCam");
        // The height of 40 is what the first test later looks for on the main camera, to prove
        // that it flew to this pose.
        global->GetTransform().SetPosition({0, 40, -30});
        global->GetTransform().SetEulerAngles({55, 0, 0});
        auto* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* id = s.CreateObject("GameManager")->AddComponent<IdleEngine>();
        id->globalCam = &global->GetTransform();
        if (withCurtain) {
            auto* curtainObj = s.CreateObject("Curtain", &canvas->GetTransform());
            curtainObj->AddComponent<engine::RectTransform>();
            curtain = curtainObj->AddComponent<engine::Image>();
            curtain->SetAlpha(0);
            // The curtain starts inactive and transparent, so any alpha seen later comes from the
            // level change.
            curtainObj->SetActive(false);
            id->curtain = curtain;
        }
        portal = s.CreateObject("Portal")->AddComponent<Portal>();
        camera = camObj->GetComponent<engine::Camera>();
        Frames(1);
    }

    engine::test::TempFolder data;
    std::vector<std::string> loads;
    // These point at objects of the built level; read them only before the change loads another
    // scene.
    Portal* portal = nullptr;
    engine::Camera* camera = nullptr;
    engine::Image* curtain = nullptr;
};

TEST_F(PortalTest, SavesFadesDeletesTheSaveRaisesTheCounterAndGoesToLoad) {
    engine::Settings::SetInt("Level", 5);
    engine::test::TempFolder::WriteText(data / "saveFile.dat", "level five");
    Build();
    // Set after Build and only in the wallet, so 37 can reach the settings only through the save
    // that MoveLevel makes.
    Scene().FindObjectOfType<IdleEngine>()->resources[Resource::Type::Coin] = 37;

    portal->MoveLevel();
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 37) << "the save ran first";
    EXPECT_THAT(engine::Haptics::Headless().Describe(), ElementsAre("impact Heavy"))
        << "one heavy impact";

    Run(1.5);
    EXPECT_TRUE(loads.empty()) << "still fading";
    EXPECT_TRUE(std::filesystem::exists(data / "saveFile.dat"));
    EXPECT_GT(curtain->Alpha(), 0.3f);
    EXPECT_NEAR(camera->GetTransform().Position().y, 40, 1e-3)
        << "the camera flight is over after 1 s";

    // Now 2.5 s after the call: the file is gone, the counter went from 5 to 6, and the load was
    // requested, all later than the 1.5 s mark.
    Run(1.0);
    EXPECT_FALSE(std::filesystem::exists(data / "saveFile.dat"));
    EXPECT_EQ(engine::Settings::GetInt("Level"), 6);
    EXPECT_EQ(loads, std::vector<std::string>{"Load"});
}

// The level change is one commit: a disk that fills up at any step of it leaves this level's
// save and the old counter together on disk (never a deleted save with the old counter, which
// would reopen the level with its progress gone), while the run goes on to the next level.
TEST_F(PortalTest, ALevelChangeThatCannotBeStoredLeavesTheSaveAndTheCounterTogether) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE("disk full from step " + std::to_string(n) + " of the level change");
        std::filesystem::remove_all(data / "settings.json");
        engine::Settings::ResetForTests();
        engine::Settings::Open(data.path);
        engine::Settings::SetInt("Level", 5);
        loads.clear();
        engine::Log::Clear();
        Notices::ResetForTests();
        Build();
        portal->MoveLevel();  // the save at the start lands
        ASSERT_TRUE(std::filesystem::exists(data / "saveFile.dat"));
        Run(1.5);
        engine::Files::FailStepForTests(n, ENOSPC, true);
        Run(1.0);
        const bool reached = engine::Files::StepsForTests() >= n;
        engine::Files::SetWriteFaultForTests(nullptr);
        EXPECT_EQ(loads, std::vector<std::string>{"Load"});
        EXPECT_EQ(engine::Settings::GetInt("Level"), 6) << "the run goes on to the next level";
        bool said = false;
        for (const std::string& line : engine::Log::Lines())
            said = said || line.find("Portal: cannot store the level change") != std::string::npos;
        // The player is told too, once however many of the save and the change failed.
        const std::vector<std::string> told = Notices::Waiting();
        EXPECT_LE(told.size(), 1u) << ::testing::PrintToString(told);
        if (said) {
            EXPECT_EQ(told, std::vector<std::string>{"Progress cannot be saved: the disk is full"});
        }
        // What a restart finds, once it has finished or dropped the commit.
        engine::Settings::ResetForTests();
        engine::DataFolder::ResetForTests();
        engine::DataFolder::SetOverride(data.path);
        std::string error;
        ASSERT_TRUE(engine::DataFolder::Lock(error)) << error;
        engine::Settings::Open(data.path);
        const int stored = engine::Settings::GetInt("Level");
        EXPECT_EQ(std::filesystem::exists(data / "saveFile.dat"), stored == 5) << stored;
        EXPECT_TRUE(stored == 5 || stored == 6) << stored;
        if (stored == 5) {
            EXPECT_TRUE(said) << "a change that did not land is said";
        }
        engine::DataFolder::ResetForTests();
        engine::DataFolder::SetOverride(data.path);
        if (!reached) {
            EXPECT_EQ(stored, 6);
            break;
        }
    }
}

TEST_F(PortalTest, SecondTouchDuringTheChangeIsIgnoredAndNoSaveFileIsFine) {
    Build(/*withCurtain=*/false);
    portal->MoveLevel();
    portal->MoveLevel();
    EXPECT_THAT(engine::Haptics::Headless().Describe(), ElementsAre("impact Heavy"))
        << "no second haptic impact";
    // Longer than the 2.5 s in which the other test sees the change finish, so a second change
    // would have time to show as Level 3 or another load.
    Run(3);
    EXPECT_EQ(engine::Settings::GetInt("Level"), 2) << "from the default 1, raised once";
    EXPECT_EQ(loads, std::vector<std::string>{"Load"});
}

}  // namespace
}  // namespace game::test
