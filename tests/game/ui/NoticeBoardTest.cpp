// The player's notices on the shipped level's screen, through the real loader: waiting ones
// appear at the level's start, stacked, inside the screen at every shape and clear of the
// dashboard; they fade in turn and let the next one in; the stack leaves a place where it would
// cover the guidance ring, the player or an open panel; the upgrade panel holds them back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/ClearZones.h"
#include "game/ui/Guide.h"
#include "game/ui/NoticeBoard.h"
#include "game/ui/Notices.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Rect;
using engine::Vec3;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - 1 && r.y >= box.y - 1 && r.x + r.width <= box.x + box.width + 1 &&
           r.y + r.height <= box.y + box.height + 1;
}

class NoticeBoardTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.SetSceneSource([](const std::string& name, std::string& error) {
            std::vector<std::string> errors;
            auto scene = engine::SceneLoader::Load(name, errors);
            for (auto& e : errors) error += e + "\n";
            return scene;
        });
        engine::Screen::SetSize(1920, 1080);
    }
    void Start() {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
        Frames(1);
    }
    const NoticeBoard& Board() { return *Scene().FindObjectOfType<NoticeBoard>(true); }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const NoticeBoard::Shown& s : Board().ShownLines()) out.push_back(s.text);
        return out;
    }
    Rect RectOf(const std::string& path) {
        return Scene().Find(path)->GetComponent<engine::RectTransform>()->ScreenRect();
    }
};

const std::vector<std::string> kFour = {
    "Your save could not be read; kept as saveFile.dat.corrupt-20250101-120000",
    "A setting could not be read and was reset: coins",
    "Your gem count was set to what your carts carry",
    "Progress cannot be saved: the disk is full",
};

// Raised before the level exists (as the settings are read before the first scene), the
// notices appear at its start, three at once, oldest on top, under the toggles; each fades after
// its time and lets the waiting one in; the summary has each with the time it appeared.
TEST_F(NoticeBoardTest, NoticesWaitingAtTheStartShowStackedAndFadeInTurn) {
    for (const std::string& t : kFour) Notices::Show(t);
    Start();
    Run(0.5);
    EXPECT_EQ(Texts(), std::vector<std::string>(kFour.begin(), kFour.begin() + 3));
    EXPECT_EQ(Notices::Waiting(), std::vector<std::string>{kFour[3]}) << "no line left for it";
    EXPECT_FALSE(Board().AtBottom());
    const std::vector<NoticeBoard::Shown> shown = Board().ShownLines();
    const Rect toggle = RectOf("Canvas/InfoToggle");
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_FLOAT_EQ(shown[i].alpha, 1.0f);
        EXPECT_LT(shown[i].rect.y + shown[i].rect.height, toggle.y) << "under the toggles";
        if (i > 0) {
            EXPECT_LT(shown[i].rect.y + shown[i].rect.height, shown[i - 1].rect.y);
        }
    }
    EXPECT_LT(shown[1].rect.width, shown[0].rect.width) << "each pill as wide as its text";

    Run(6.2);  // the first three are fading
    for (const NoticeBoard::Shown& s : Board().ShownLines()) EXPECT_LT(s.alpha, 1.0f) << s.text;
    Run(1.0);
    EXPECT_EQ(Texts(), std::vector<std::string>{kFour[3]});
    EXPECT_THAT(Notices::Waiting(), ::testing::IsEmpty());
    Run(7.5);
    EXPECT_THAT(Texts(), ::testing::IsEmpty());

    const std::vector<Notices::Entry> all = Notices::All();
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].text, kFour[i]);
        ASSERT_TRUE(all[i].shownAt);
    }
    EXPECT_LT(*all[0].shownAt, 0.1);
    EXPECT_NEAR(*all[3].shownAt, 7.0, 0.1) << "once the first had gone";

    // Told again while shown, a notice stays one line and starts its time again.
    Notices::Show(kFour[1]);
    Run(3);
    Notices::Show(kFour[1]);
    Run(5);
    EXPECT_EQ(Texts(), std::vector<std::string>{kFour[1]});
}

// At every shape of screen the stack lies inside the screen, clear of the dashboard, of every
// other screen element it keeps clear of and of the world labels.
TEST_F(NoticeBoardTest, TheStackFitsEveryScreenShapeClearOfTheDashboard) {
    for (const std::string& t : kFour) Notices::Show(t);
    Start();
    const std::pair<int, int> shapes[] = {{1920, 1080}, {1600, 1200}, {2520, 1080}, {1080, 1920}};
    for (const auto& [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Run(0.2);
        const Rect screen{0, 0, float(w), float(h)};
        const Rect dashboard = RectOf("Canvas/Dashboard");
        const std::vector<NoticeBoard::Shown> shown = Board().ShownLines();
        ASSERT_EQ(shown.size(), 3u);
        for (const NoticeBoard::Shown& s : shown) {
            EXPECT_TRUE(Inside(s.rect, screen)) << s.text;
            EXPECT_FALSE(Overlap(s.rect, dashboard)) << s.text;
            for (const char* other : {"Canvas/LevelChip", "Canvas/InfoToggle", "Canvas/DebugToggle",
                                      "Canvas/SettingsButton"})
                EXPECT_FALSE(Overlap(s.rect, RectOf(other))) << s.text << " over " << other;
        }
    }
}

// The stack never covers an open panel or the guidance ring: it goes to the other place when
// that leaves more of it clear, and a line with no room in either waits unseen. Walked back from
// the target until the ring stands under the top of the screen, the stack goes down.
TEST_F(NoticeBoardTest, TheStackNeverCoversAnOpenPanelTheGuidanceRingOrThePlayer) {
    Start();
    Run(3);  // the arrival over, the ring on the first crystal
    for (const std::string& t : kFour) Notices::Show(t);
    Run(0.2);
    ASSERT_FALSE(Board().AtBottom());
    std::string error;
    ASSERT_TRUE(engine::UiSystem::ClickPath(Scene(), "Canvas/InfoToggle", error)) << error;
    Run(0.2);
    const Rect panel = RectOf("Canvas/InfoToggle/Background");
    EXPECT_GE(Board().ShownLines().size(), 2u) << "only what has no room anywhere waits";
    for (const NoticeBoard::Shown& s : Board().ShownLines())
        EXPECT_FALSE(Overlap(s.rect, panel)) << s.text;
    ASSERT_TRUE(engine::UiSystem::ClickPath(Scene(), "Canvas/InfoToggle", error)) << error;
    Run(0.2);
    EXPECT_EQ(Board().ShownLines().size(), 3u);

    // Walked away from the ring until the ring is under the top.
    PlayerCTRL& player = *Scene().FindObjectOfType<PlayerCTRL>();
    const engine::SceneObject* ring = Scene().FindObjectOfType<Guide>(true)->ShownRing();
    ASSERT_TRUE(ring);
    const Vec3 target = ring->GetTransform().Position();
    bool wentDown = false;
    for (float back = 2; back <= 30; back += 2) {
        SCOPED_TRACE(back);
        player.GetTransform().SetPosition(target - Vec3(0, 0, back));
        Run(0.5);
        const ClearZones& zones = ClearZones::Read(Scene());
        ASSERT_TRUE(zones.player);
        for (const NoticeBoard::Shown& s : Board().ShownLines()) {
            if (zones.target) {
                EXPECT_FALSE(Overlap(s.rect, *zones.target)) << s.text;
            }
            EXPECT_FALSE(Overlap(s.rect, *zones.player)) << s.text;
        }
        wentDown = wentDown || Board().AtBottom();
    }
    EXPECT_TRUE(wentDown) << "the ring came under the top of the screen";
}

// While the upgrade panel is open over the screen the notices are kept back, their time
// stopped; closed, they come back for the rest of it.
TEST_F(NoticeBoardTest, TheUpgradePanelHoldsTheNoticesBack) {
    Start();
    Notices::Show(kFour[0]);
    Run(1);
    ASSERT_EQ(Texts().size(), 1u);
    engine::SceneObject& shop = *Scene().Find("Igloo/UpgradePanel");
    shop.SetActive(true);
    Run(10);
    EXPECT_THAT(Texts(), ::testing::IsEmpty());
    shop.SetActive(false);
    Run(0.2);
    ASSERT_EQ(Board().ShownLines().size(), 1u);
    EXPECT_FLOAT_EQ(Board().ShownLines()[0].alpha, 1.0f) << "1.2 s of its 6 have passed";
    Run(6);
    EXPECT_THAT(Texts(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace game::test
