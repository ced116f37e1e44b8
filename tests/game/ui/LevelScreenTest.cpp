// The screen of the shipped levels, through the real loader: one interface in every level, the
// toggles collapsed to their icons, the restart question, the world labels, the guidance marker,
// the gain pops and the pads that light up.
#include <algorithm>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/player/PlayerCTRL.h"
#include "game/ui/CameraRig.h"
#include "game/ui/ClearZones.h"
#include "game/ui/FeedbackPops.h"
#include "game/ui/Guide.h"
#include "game/ui/MovesAside.h"
#include "game/ui/PadLights.h"
#include "game/ui/Successes.h"
#include "game/ui/WorldLabels.h"
#include "game/upgrades/Upgrades.h"
#include "tests/game/GameTest.h"
#include "tests/game/levels/ShippedLevels.h"

namespace game::test {
namespace {

using engine::Rect;
using engine::Vec3;
using Type = Resource::Type;

// Loads the shipped levels and checks what the interface shows while they run. All tests but the
// first call Start(), which stores the level counter, loads Level1 through the engine and runs
// until the arrival is over. They then click elements by path, move the player or write resources
// and facility fields directly, and run at least one frame before reading the result, because the
// interface catches up during frames. The first test uses ScreenOf instead, which reads a loaded
// scene without running any frame on it.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// One pixel of slack on every side absorbs rounding: on a 1280 wide screen a rect from -1 to 1281
// still passes. Overlap has no slack, but its comparisons are strict, so two rects that share an
// edge count as apart.
bool Inside(const Rect& r, const Rect& box) {
    return r.x >= box.x - 1 && r.y >= box.y - 1 && r.x + r.width <= box.x + box.width + 1 &&
           r.y + r.height <= box.y + box.height + 1;
}

class LevelScreenTest : public GameTest {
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
    }
    /// Level1 (or `scene`) started, with the arrival over.
    void Start(int counter = 1, const char* scene = "Level1") {
        engine::Settings::SetInt("Level", counter);
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(scene, error)) << error;
        Run(3);
    }
    engine::SceneObject* Find(const std::string& path) { return Scene().Find(path); }
    bool Shown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(engine::UiSystem::ClickPath(Scene(), path, error)) << error;
        Frames(1);
    }
    IdleEngine& Id() { return *Scene().FindObjectOfType<IdleEngine>(); }
    const Guide& TheGuide() { return *Scene().FindObjectOfType<Guide>(true); }
    std::map<std::string, WorldLabels::Shown> Labels() {
        std::map<std::string, WorldLabels::Shown> out;
        for (const auto& l : Scene().FindObjectOfType<WorldLabels>()->ShownLabels())
            out[l.owner] = l;
        return out;
    }
    /// Puts the player at `at` (the camera follows it there).
    void Teleport(Vec3 at) {
        Scene().FindObjectOfType<PlayerCTRL>()->GetTransform().SetPosition(at);
        Run(1);
    }

    int loads = 0;
};

// Every element under the canvas by path, with the text it shows.
std::map<std::string, std::string> ScreenOf(const std::string& level) {
    std::vector<std::string> errors;
    auto scene = engine::SceneLoader::Load(level, errors);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The null scene
    // therefore needs its own way out below, with an empty map.
    EXPECT_TRUE(scene) << ::testing::PrintToString(errors);
    std::map<std::string, std::string> out;
    if (!scene) return out;
    for (engine::RectTransform* rt : scene->FindObjectsOfType<engine::RectTransform>(true)) {
        const std::string path = rt->GetObject().Path();
        // rfind from position 0 can match only at the very start, so this keeps the paths
        // beginning with "Canvas/". The canvas itself has no slash after its name and is left out.
        if (path.rfind("Canvas/", 0) != 0) continue;
        // An element without text is kept with an empty string, so comparing two maps finds
        // missing and extra elements as well as changed words. Places and sizes are not compared.
        const auto* t = rt->GetObject().GetComponent<engine::Text>();
        out[path] = t ? t->text : "";
    }
    return out;
}

TEST_F(LevelScreenTest, EveryLevelShowsTheScreenOfLevel1) {
    const auto level1 = ScreenOf("Level1");
    ASSERT_FALSE(level1.empty());
    EXPECT_EQ(level1.at("Canvas/InfoToggle/Label"), "i");
    EXPECT_EQ(level1.at("Canvas/DebugToggle/Label"), "d");
    for (int n : ShippedLevels()) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ScreenOf(LevelName(n)), level1);
    }
}

TEST_F(LevelScreenTest, TheDebugToggleShowsOnlyWithTheDebugTools) {
    Start();
    EXPECT_TRUE(Shown("Canvas/InfoToggle")) << "the info panel is the player's";
    EXPECT_FALSE(Shown("Canvas/DebugToggle"));
    auto* line = Find("Canvas/DebugToggle/Background/Line")->GetComponent<engine::Text>();
    EXPECT_THAT(line->text, ::testing::StartsWith("Footprint enabled: "))
        << "the player still writes its line";
    const int carts = Scene().FindObjectOfType<PlayerCTRL>()->CartCount();
    engine::Input::PressKey("c");  // a debug key, which only a developer's run answers
    Frames(1);
    EXPECT_EQ(Scene().FindObjectOfType<PlayerCTRL>()->CartCount(), carts);
}

TEST_F(LevelScreenTest, TogglesShowOnlyTheirIconsUntilOpened) {
    engine::Application::SetDebugTools(true);
    Start();
    EXPECT_FALSE(Shown("Canvas/InfoToggle/Background"));
    EXPECT_FALSE(Shown("Canvas/DebugToggle/Background"));
    auto* line = Find("Canvas/DebugToggle/Background/Line")->GetComponent<engine::Text>();
    EXPECT_THAT(line->text, ::testing::StartsWith("Footprint enabled: "))
        << "written while hidden too";

    Click("Canvas/DebugToggle");
    EXPECT_TRUE(Shown("Canvas/DebugToggle/Background"));
    Click("Canvas/DebugToggle");
    EXPECT_FALSE(Shown("Canvas/DebugToggle/Background"));

    Click("Canvas/InfoToggle");
    ASSERT_TRUE(Shown("Canvas/InfoToggle/Background"));
    const Rect panel =
        Find("Canvas/InfoToggle/Background")->GetComponent<engine::RectTransform>()->ScreenRect();
    std::vector<int> sizes;
    for (const char* n : {"Speed", "Strength", "Capacity", "Count", "Price"}) {
        engine::SceneObject* o = Find(std::string("Canvas/InfoToggle/Background/") + n);
        const auto* t = o->GetComponent<engine::Text>();
        EXPECT_THAT(t->text, ::testing::StartsWith("level 1\n")) << n;
        EXPECT_TRUE(Inside(o->GetComponent<engine::RectTransform>()->ScreenRect(), panel)) << n;
        sizes.push_back(t->ComputedFontSize());
    }
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes.front()), 5)
        << "one font size for all five";
}

TEST_F(LevelScreenTest, RestartAsksFirstAndCancellingKeepsTheLevel) {
    Start();
    const std::string question = "Canvas/Settings/RestartQuestion";
    const std::string restart = "Canvas/Settings/Frame/Panel/General/Restart";
    Click("Canvas/SettingsButton");
    EXPECT_FALSE(Shown(question));
    Click(restart);
    ASSERT_TRUE(Shown(question));
    EXPECT_EQ(Find(question + "/Message")->GetComponent<engine::Text>()->text,
              "Restart this level?\nYour progress in this level since\nthe last save is lost.");
    Click(question + "/CancelButton");
    EXPECT_FALSE(Shown(question));
    EXPECT_TRUE(Shown("Canvas/Settings")) << "back on the settings";
    Click(restart);
    Click(question + "/Shade");  // a click beside the question
    EXPECT_FALSE(Shown(question));
    EXPECT_EQ(loads, 1) << "nothing was restarted";
}

TEST_F(LevelScreenTest, WorldLabelsShowPricesProgressAndRatesWithoutOverlapping) {
    Start();
    auto labels = Labels();
    ASSERT_TRUE(labels.count("Igloo"));
    EXPECT_EQ(labels["Igloo"].caption, "Igloo");
    EXPECT_EQ(labels["Igloo"].value, "0/14");
    ASSERT_TRUE(labels.count("TentCamp"));
    EXPECT_EQ(labels["TentCamp"].value, "0/45");

    // Over at the ship: its rate, gems in and coins out.
    Teleport(Scene().FindObjectOfType<Facility_CargoShip>()->Area());
    labels = Labels();
    ASSERT_TRUE(labels.count("CargoShip"));
    EXPECT_EQ(labels["CargoShip"].caption, "Trade");
    EXPECT_EQ(labels["CargoShip"].value, "2 -> 3");

    const Rect screen{0, 0, 1280, 720};
    std::vector<Rect> blocked;
    for (const char* p :
         {"Canvas/Dashboard", "Canvas/LevelChip", "Canvas/InfoToggle", "Canvas/SettingsButton"})
        blocked.push_back(Find(p)->GetComponent<engine::RectTransform>()->ScreenRect());
    std::vector<Rect> seen;
    for (const auto& [owner, l] : labels) {
        EXPECT_TRUE(Inside(l.rect, screen)) << owner;
        for (const Rect& b : blocked) EXPECT_FALSE(Overlap(l.rect, b)) << owner;
        for (const Rect& s : seen) EXPECT_FALSE(Overlap(l.rect, s)) << owner;
        seen.push_back(l.rect);
    }
}

TEST_F(LevelScreenTest, TheIglooLabelFollowsItsPaymentsAndFullCartsSaySo) {
    Start();
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    Teleport(igloo->Area() + Vec3(3, 0, -3));
    igloo->paidCost = 7;
    igloo->UpdateConstruction(true);
    Frames(1);
    EXPECT_EQ(Labels()["Igloo"].value, "7/14");
    auto* fill = Scene()
                     .Find("Canvas/WorldLabels/Label Igloo/Bar/Fill")
                     ->GetComponent<engine::RectTransform>();
    const float early = fill->sizeDelta.x;
    Run(1);
    EXPECT_GT(fill->sizeDelta.x, early) << "the bar fills";
    const float bar = Scene()
                          .Find("Canvas/WorldLabels/Label Igloo/Bar")
                          ->GetComponent<engine::RectTransform>()
                          ->RectSize()
                          .x;
    EXPECT_NEAR(fill->sizeDelta.x, bar * 0.5f, bar * 0.05f);

    EXPECT_FALSE(Labels().count("Player"));
    Id().resources[Type::Gem] = 3;  // the carts' limit with the starting upgrades
    Frames(2);
    ASSERT_TRUE(Labels().count("Player"));
    EXPECT_EQ(Labels()["Player"].value, "Carts full");
}

// A label stands over its ring the very frame the view or the ring moves.
TEST_F(LevelScreenTest, WorldLabelsFollowTheCameraAndTheirRingAtOnce) {
    Start();
    auto* cam = engine::Camera::Main(Scene());
    ASSERT_TRUE(cam);
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    auto expectOverIgloo = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::optional<Rect> ring = ClearZones::Read(Scene()).RingOf(igloo);
        ASSERT_TRUE(ring);
        ASSERT_TRUE(Labels().count("Igloo"));
        const Rect r = Labels()["Igloo"].rect;
        EXPECT_NEAR(r.x + r.width * 0.5f, cam->WorldToScreenPoint(igloo->Area()).x, 0.5f);
        EXPECT_GT(r.y, ring->y + ring->height) << "beyond the ring, clear of it";
        EXPECT_LT(r.y, ring->y + ring->height + 20) << "right beyond it";
    };
    Frames(1);
    expectOverIgloo("at rest");
    cam->fieldOfView *= 0.9f;
    Frames(1);
    expectOverIgloo("narrower view");
    igloo->GetTransform().SetPosition(igloo->GetTransform().Position() + Vec3(1, 0, 0));
    Frames(1);
    expectOverIgloo("moved igloo");
}

TEST_F(LevelScreenTest, TheGuideMarksTheCrystalFirstAndTheIglooOnceTheCartsAreFull) {
    Start();
    const Guide& g = TheGuide();
    EXPECT_EQ(g.Step(), GuidePlan::Step::Mine);
    const engine::SceneObject* target = Find(g.TargetPath());
    ASSERT_TRUE(target) << g.TargetPath();
    const auto* crystal = target->GetComponent<Facility_CrystalPieces>();
    ASSERT_TRUE(crystal) << "a mining crystal, not " << g.TargetPath();
    ASSERT_TRUE(g.ShownRing());
    ASSERT_TRUE(g.ShownArrow());
    const Vec3 crystalArea = crystal->Area();
    EXPECT_NEAR(g.ShownRing()->GetTransform().Position().x, crystalArea.x, 1e-3f);
    EXPECT_NEAR(g.ShownRing()->GetTransform().Position().z, crystalArea.z, 1e-3f);
    // On the inner edge of the crystal's circle: feet on the ring stand in the area.
    EXPECT_FLOAT_EQ(g.ShownRingRadius(), crystal->AreaRadius());
    EXPECT_GT(crystal->AreaRadius(), 1);
    for (int i = 0; i < 10; ++i, Frames(1))
        EXPECT_LE(g.ShownRing()->GetTransform().LossyScale().x, crystal->AreaRadius() + 1e-4f)
            << "its pulse never draws it outside the circle";
    // The arrow points from the player toward the crystal.
    const Vec3 player = Scene().FindObjectOfType<PlayerCTRL>()->GetTransform().Position();
    const Vec3 f = g.ShownArrow()->GetTransform().Forward();
    EXPECT_GT(glm::dot(glm::normalize(Vec3(f.x, 0, f.z)),
                       glm::normalize(Vec3(crystalArea.x - player.x, 0, crystalArea.z - player.z))),
              0.7f);
    // The level's note on walking comes first; then the step's hint.
    const auto HintText = [&] {
        return Find("Canvas/Guide/Hint/Text")->GetComponent<engine::Text>()->text;
    };
    EXPECT_TRUE(Shown("Canvas/Guide/Hint"));
    EXPECT_THAT(HintText(), testing::StartsWith("Walk: drag"));
    Run(6);
    EXPECT_TRUE(Shown("Canvas/Guide/Hint"));
    EXPECT_EQ(HintText(), GuidePlan::Hint(GuidePlan::Step::Mine));

    Id().resources[Type::Gem] = 3;
    Frames(2);
    EXPECT_EQ(g.Step(), GuidePlan::Step::PayIgloo);
    EXPECT_EQ(g.TargetPath(), "Igloo");
}

TEST_F(LevelScreenTest, TheWayOntoAHalfBuiltBridgeLeadsFromItsShoreEnd) {
    // Every upgrade bought, the igloo built, four rows of the brick bridge laid (its pad has slid
    // onto the deck) and full carts: the bridge toward the camp is the target.
    for (const char* key : {"LevelSpeed", "LevelStrength"}) engine::Settings::SetInt(key, 11);
    for (const char* key : {"LevelCapacity", "LevelCount"}) engine::Settings::SetInt(key, 8);
    engine::Settings::SetInt("LevelPrice", 9);
    Start();
    Facility* igloo = Find("Igloo")->GetComponent<Facility>();
    Facility* bridge = Find("BrickBridge")->GetComponent<Facility>();
    igloo->RestoreProgress(igloo->Profile().total, Id());
    bridge->RestoreProgress(12, Id());
    Run(1);
    const Vec3 entry(1, 0, 18), pad = bridge->Area();
    ASSERT_GT(pad.z, entry.z + 3) << "the pad is out on the deck";
    Id().resources[Type::Gem] = 1000;
    Frames(2);
    const Guide& g = TheGuide();
    ASSERT_EQ(g.Step(), GuidePlan::Step::BuildBridge);
    ASSERT_EQ(g.TargetPath(), "BrickBridge");

    const auto Pointing = [&](Vec3 toward) {
        const Vec3 f = g.ShownArrow()->GetTransform().Forward();
        const Vec3 at = Scene().FindObjectOfType<PlayerCTRL>()->GetTransform().Position();
        return glm::dot(glm::normalize(Vec3(f.x, 0, f.z)),
                        glm::normalize(Vec3(toward.x - at.x, 0, toward.z - at.z)));
    };
    // Beside the rails, on the land by the deck's start: round to the shore end first, not on
    // along the outside of the rail.
    for (const Vec3 beside : {Vec3(3.6f, 0, 19.4f), Vec3(5, 0, 19.8f), Vec3(-0.9f, 0, 19.8f)}) {
        Teleport(beside);
        Run(0.6);
        ASSERT_TRUE(g.ShownArrow());
        // The deck runs north: the arrow leads back toward the shore end, round the rail's end.
        EXPECT_LT(g.ShownArrow()->GetTransform().Forward().z, 0.2f)
            << "from " << beside.x << ", " << beside.z;
        EXPECT_GT(Pointing(entry), 0.5f) << "from " << beside.x << ", " << beside.z;
    }
    // In line with the deck: straight on to the pad.
    Teleport(Vec3(1, 0, 17.5f));
    ASSERT_TRUE(g.ShownArrow());
    EXPECT_GT(Pointing(pad), 0.9f);
}

TEST_F(LevelScreenTest, HintsOffHideTheGuideAndLaterLevelsShowItPale) {
    Start();
    const auto* arrow = TheGuide().ShownArrow()->GetComponent<engine::MeshRenderer>();
    const engine::Vec4 vivid = arrow->color;

    engine::Settings::SetInt(Guide::kHintsKey, 0);
    Frames(1);
    EXPECT_FALSE(TheGuide().ShownArrow());
    EXPECT_FALSE(TheGuide().ShownRing());
    EXPECT_FALSE(Shown("Canvas/Guide/Hint"));
    Run(7);  // the walking note's time runs out unseen
    engine::Settings::SetInt(Guide::kHintsKey, 1);
    Frames(1);
    EXPECT_TRUE(TheGuide().ShownRing());
    EXPECT_THAT(Find("Canvas/Guide/Hint/Text")->GetComponent<engine::Text>()->text,
                testing::StartsWith("Walk: drag"))
        << "hints on again: the level's notes show once more";

    Start(2);  // the same island, played as a second level
    ASSERT_TRUE(TheGuide().ShownArrow());
    const engine::Vec4 pale = TheGuide().ShownArrow()->GetComponent<engine::MeshRenderer>()->color;
    EXPECT_GT(pale.g, vivid.g + 0.1f) << "toward the pale colour";
    EXPECT_FLOAT_EQ(pale.a, 1) << "still opaque";
    EXPECT_FALSE(Shown("Canvas/Guide/Hint")) << "no hint line after the first level";
}

TEST_F(LevelScreenTest, GainsPopWhereTheyCameFromAndPulseTheirEntry) {
    Start();
    const FeedbackPops& pops = *Scene().FindObjectOfType<FeedbackPops>();
    engine::Transform& entry = Id().resourceUIs.Find(Type::Coin)->Get()->GetTransform();
    // Kept by value to compare with after the pulse. That later check is exact, so the pulse has
    // to restore the scale and not just come close to it.
    const Vec3 own = entry.LocalScale();
    // Nothing here tells the pops about the gain; they have to pick it up from the resources.
    Id().resources[Type::Coin] += 3;
    Frames(3);
    EXPECT_THAT(pops.ShownTexts(), ::testing::ElementsAre("+3"));
    EXPECT_GT(entry.LocalScale().x, own.x) << "the entry pulses";
    Id().resources[Type::Coin] += 2;  // soon after: the same pop adds up
    Frames(1);
    EXPECT_THAT(pops.ShownTexts(), ::testing::ElementsAre("+5"));
    // A different kind gets a pop of its own and leaves the coin's sum alone.
    Id().resources[Type::Gem] += 1;
    Frames(1);
    EXPECT_THAT(pops.ShownTexts(), ::testing::ElementsAre("+5", "+1"));
    Run(2);
    EXPECT_TRUE(pops.ShownTexts().empty());
    EXPECT_EQ(entry.LocalScale(), own) << "back to its own scale";
    // At least 5 coins are held after the two gains, so the count stays above zero.
    Id().resources[Type::Coin] -= 4;  // spending pops nothing
    Frames(2);
    EXPECT_TRUE(pops.ShownTexts().empty());
    // A faded pop is shown again for a later gain of its kind, with its kind's icon.
    const int built = pops.GetTransform().ChildCount();
    // The texts were empty just before, yet the child count stays as it was: faded pops remain as
    // hidden children, ready for use again.
    Id().resources[Type::Gem] += 2;
    Frames(1);
    EXPECT_THAT(pops.ShownTexts(), ::testing::ElementsAre("+2"));
    EXPECT_EQ(pops.GetTransform().ChildCount(), built) << "no new pop built";
    // Later siblings are drawn over earlier ones, so the pop in use has to be the last child. The
    // index fits because the count has not changed.
    const engine::Transform* shown = pops.GetTransform().GetChild(built - 1);
    ASSERT_TRUE(shown->GetObject().ActiveSelf()) << "drawn last, over the older pops";
    const auto* icon = shown->Find("Icon")->GetObject().GetComponent<engine::Image>();
    EXPECT_EQ(icon->sprite.data, Id().resourceImages.Find(Type::Gem)->data);
}

TEST_F(LevelScreenTest, APadLightsUpWhileItsFacilityTakesPaymentsAndGoesBack) {
    Start();
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    const auto* pads = Scene().FindObjectOfType<PadLights>();
    auto* ring = igloo->interactCircle->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(ring);
    // A copy, since the ring's own colour changes while it is lit.
    const engine::Vec4 base = ring->color;
    // Tap and TapStop are called directly, so the player need not walk. Half a second is enough
    // for the light to go all the way up or down, and the colour at the end must equal the first
    // one exactly.
    igloo->Tap();  // the player walked in
    Run(0.5);
    EXPECT_FLOAT_EQ(pads->LightOf(*igloo), 1);
    EXPECT_NE(ring->color, base);
    igloo->TapStop();
    Run(0.5);
    EXPECT_FLOAT_EQ(pads->LightOf(*igloo), 0);
    EXPECT_EQ(ring->color, base);
}

// The labels at Level1's two bridges (the near brick bridge and the far board bridge to the camp
// island), seen from the start, from each bridge's shore and from the ship, in a landscape and a
// portrait window: each facility's label stands over its own ring (its middle within a third of
// its width of the ring's middle, beyond the ring's far edge or over the player's head), and none
// covers any ring, the guidance target or the player.
TEST_F(LevelScreenTest, EachLabelStandsOverItsOwnRingAndCoversNoneOfWhatMatters) {
    Start();
    auto* cam = engine::Camera::Main(Scene());
    ASSERT_TRUE(cam);
    const Vec3 start = Scene().FindObjectOfType<PlayerCTRL>()->GetTransform().Position();
    const Facility* brick = Scene().FindObjectOfType<BridgeBrick>();
    const Facility* board = Scene().FindObjectOfType<BridgeBoard>();
    ASSERT_TRUE(brick && board);
    // A few steps short of a place, coming from the start.
    auto before = [&](Vec3 at, float steps) {
        const Vec3 d = at - start;
        const float n = glm::length(Vec3(d.x, 0, d.z));
        return n > steps ? start + d * (1 - steps / n) : start;
    };
    const std::pair<const char*, Vec3> places[] = {
        {"the start", start},
        {"by the brick bridge", before(brick->Area(), 4)},
        {"on the brick bridge's ring", brick->Area()},
        {"at the ship", Scene().FindObjectOfType<Facility_CargoShip>()->Area()},
    };
    int seenBrick = 0, seenBoard = 0;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        engine::Screen::SetSize(w, h);
        for (const auto& [where, at] : places) {
            SCOPED_TRACE(std::string(where) + " at " + std::to_string(w) + "x" + std::to_string(h));
            Teleport(at);
            Run(1);
            const ClearZones& zones = ClearZones::Read(Scene());
            for (const auto& [owner, l] : Labels()) {
                SCOPED_TRACE(owner);
                for (const ClearZones::Ring& r : zones.rings)
                    if (r.rect) {
                        EXPECT_FALSE(Overlap(l.rect, *r.rect))
                            << "over the ring of " << r.facility->GetObject().Path();
                    }
                if (zones.target) {
                    EXPECT_FALSE(Overlap(l.rect, *zones.target));
                }
                ASSERT_TRUE(zones.player);
                EXPECT_FALSE(Overlap(l.rect, *zones.player));
                const engine::SceneObject* o = Find(owner);
                const Facility* f = o ? o->GetComponent<Facility>() : nullptr;
                if (!f) continue;  // the player's own
                const std::optional<Rect> ring = zones.RingOf(f);
                ASSERT_TRUE(ring);
                // Over its ring, or as near as the screen's edge lets it; with the player on
                // the ring, over it beside the player's head.
                const float half = l.rect.width * 0.5f + 8;
                const float over =
                    std::clamp(cam->WorldToScreenPoint(f->Area()).x, half, float(w) - half);
                const bool standing = ring->Contains({zones.player->Center().x, zones.player->y});
                EXPECT_NEAR(l.rect.Center().x, over, l.rect.width * (standing ? 1.21f : 0.36f));
                EXPECT_GE(l.rect.y, ring->y + ring->height) << "beyond its ring, never below";
                seenBrick += f == brick;
                seenBoard += f == board;
            }
        }
    }
    EXPECT_GT(seenBrick, 2);
    EXPECT_GT(seenBoard, 2);
}

// The hint line gives way: where it stands it would cover the player, so it goes to its other
// place; back home once that has been clear a while; with no clear place it is not drawn.
TEST_F(LevelScreenTest, TheHintMovesOffThePlayerAndComesBackOnceItsPlaceIsClear) {
    Start();
    ASSERT_TRUE(Shown("Canvas/Guide/Hint"));
    auto& aside = *Find("Canvas/Guide")->GetComponent<MovesAside>();
    auto& hint = *Find("Canvas/Guide/Hint")->GetComponent<engine::RectTransform>();
    ASSERT_EQ(aside.places.size(), 2u);
    const MovesAside::Place home = aside.places[0];
    const engine::Canvas& canvas = *hint.GetComponentInParent<engine::Canvas>();
    auto player = [&] { return *ClearZones::Read(Scene()).player; };
    // Its own place laid over the player's body.
    const Rect body = player();
    aside.places[0] = {{0, 0}, body.Center() / canvas.ScaleFactor()};
    Frames(1);
    EXPECT_EQ(aside.PlaceIndex(), 1u);
    EXPECT_FALSE(aside.Hidden());
    EXPECT_FALSE(Overlap(hint.ScreenRect(), player()));

    aside.places[0] = home;  // clear again: it waits, then goes home
    Run(aside.homeSeconds * 0.5);
    EXPECT_EQ(aside.PlaceIndex(), 1u) << "not at once: walking by does not bounce it";
    Run(aside.homeSeconds);
    EXPECT_EQ(aside.PlaceIndex(), 0u);
    EXPECT_EQ(hint.anchoredPosition, home.position);

    // Every place over the player: not drawn (no size on the screen), until one is clear.
    for (MovesAside::Place& p : aside.places)
        p = {{0, 0}, player().Center() / canvas.ScaleFactor()};
    Frames(1);
    EXPECT_TRUE(aside.Hidden());
    EXPECT_EQ(hint.ScreenRect().width, 0);
    aside.places[1] = home;
    Frames(1);
    EXPECT_FALSE(aside.Hidden());
    EXPECT_GT(hint.ScreenRect().width, 0);
    EXPECT_FALSE(Overlap(hint.ScreenRect(), player()));
}

// A construction finished in play: its banner, a burst over the place and the success sound,
// once; two at once come one after the other; one a save brings back shows nothing.
TEST_F(LevelScreenTest, AFinishedConstructionShowsItsBannerBurstAndSoundOnce) {
    Start();
    const Successes& successes = *Scene().FindObjectOfType<Successes>();
    EXPECT_EQ(successes.Shown(), "");
    engine::AudioDevice::Headless().Clear();
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    Teleport(igloo->Area() + Vec3(3, 0, -3));
    igloo->paidCost = igloo->cost;
    igloo->UpdateConstruction(false);
    Frames(2);
    EXPECT_EQ(successes.Shown(), "Igloo open");
    EXPECT_GT(successes.SparksShown(), 8);
    EXPECT_EQ(engine::AudioDevice::Headless().Counts().at("success"), 1);

    // The brick bridge finished while the banner shows: its own comes after.
    auto* brick = Scene().FindObjectOfType<BridgeBrick>();
    brick->paidCost = brick->cost;
    brick->StartCoroutine(brick->UpdateConstructionCoroutine(brick->cost, true));
    Run(successes.burstSeconds + 0.1);
    EXPECT_EQ(successes.Shown(), "Igloo open");
    EXPECT_EQ(successes.SparksShown(), 0) << "the burst is short";
    Run(successes.seconds);
    EXPECT_EQ(successes.Shown(), "Bridge built");
    EXPECT_EQ(engine::AudioDevice::Headless().Counts().at("success"), 2);
    Run(successes.seconds);
    EXPECT_EQ(successes.Shown(), "");
    EXPECT_EQ(engine::AudioDevice::Headless().Counts().at("success"), 2) << "each once";
    ASSERT_GE(Successes::ProcessLog().size(), 2u);
    EXPECT_EQ(Successes::ProcessLog().back().text, "Bridge built");
    EXPECT_EQ(Successes::ProcessLog().back().scene, "Level1");

    // Saved and started again: the igloo and the bridge come back built, and say nothing.
    Id().Save();
    Start();
    EXPECT_EQ(Scene().FindObjectOfType<Facility_Igloo>()->GetStatus(), Facility::Status::Completed);
    EXPECT_EQ(Scene().FindObjectOfType<Successes>()->Shown(), "");
    EXPECT_EQ(engine::AudioDevice::Headless().Counts().at("success"), 2);
}

// Under each upgrade, what buying it changes, in a player's words; at its maximum it says so.
TEST_F(LevelScreenTest, EachUpgradeSaysWhatItsNextLevelChanges) {
    Start();
    auto& up = *Scene().FindObjectOfType<Upgrades>(true);
    up.UpdateTextCosts();  // as the igloo does when it opens the panel
    auto text = [&](const char* name) {
        return Find(std::string("Igloo/UpgradePanel/") + name + "Effect")
            ->GetComponent<engine::Text>()
            ->text;
    };
    EXPECT_EQ(text("Speed"), "Crystals are mined 10% faster");
    EXPECT_EQ(text("Strength"), "Every blow breaks off one more gem");
    EXPECT_EQ(text("Capacity"), "Carts hold one more gem each");
    EXPECT_EQ(text("Count"), "One more cart follows you");
    EXPECT_EQ(text("Price"), "The ship takes 1 gem a trade, not 2");  // Level1 trades 2 for 3
    up.UpgradePrice();
    EXPECT_EQ(text("Price"), "The ship pays 4 coins a trade, not 3") << "one gem is the least";
    for (int i = 0; i < up.kCountLevels; ++i) up.UpgradeCount();
    EXPECT_EQ(text("Count"), Upgrades::kEffectMax);
    EXPECT_EQ(Find("Igloo/UpgradePanel/CountLevel")->GetComponent<engine::Text>()->text,
              "level 9, cart count: 11")
        << "its own line stays as it was";
}

// Level2's coin can: stood on its pad it throws its three coins, and each flies from where it
// landed into the coin counter (an icon on the screen), credited once even when the player
// walks into it on the way; no icon is left behind.
TEST_F(LevelScreenTest, TheCoinCansCoinsFlyFromWhereTheyLandedIntoTheCounter) {
    Start(2, "Level2");
    Click("GameManager/PlaceCanvas/PlaceCan");
    engine::SceneObject* can = Find("MoneyCan");
    ASSERT_TRUE(can);
    auto icons = [&] {
        int n = 0;
        for (const engine::Image* i : Scene().FindObjectsOfType<engine::Image>())
            n += i->GetObject().name.rfind("CoinIcon", 0) == 0;
        return n;
    };
    auto lying = [&] {
        std::vector<Resource*> out;
        for (Resource* r : Scene().FindObjectsOfType<Resource>())
            if (r->GetObject().name.rfind("ThrownCoin", 0) == 0) out.push_back(r);
        return out;
    };
    const int coins = Id().resources[Type::Coin];
    Teleport(can->GetComponent<Facility>()->Area());
    for (int i = 0; i < 90 && lying().empty(); ++i) Frames(1);
    ASSERT_EQ(lying().size(), 1u) << "the first coin thrown";
    Run(1.3);
    ASSERT_EQ(lying().size(), 1u) << "it lies where it fell";
    EXPECT_EQ(icons(), 0);
    Run(0.5);  // its time came: it flies
    EXPECT_EQ(icons(), 1);
    EXPECT_EQ(Id().resources[Type::Coin], coins) << "credited when it reaches the counter";
    lying().front()->CollectMe();  // the player walks into it on its way
    EXPECT_EQ(icons(), 1) << "one flight";
    Run(6);
    EXPECT_EQ(Id().resources[Type::Coin], coins + 3) << "the can's three coins, each once";
    EXPECT_TRUE(lying().empty());
    EXPECT_EQ(icons(), 0);
}

}  // namespace
}  // namespace game::test
