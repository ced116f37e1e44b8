// GameReader on the shipped Level2, loaded by the real scene loader: what the bot sees of a
// fresh level (kinds, prices, the upgrade panel's buttons) and which parts the navigation mesh
// reaches before any bridge is built.
#include <map>

#include <gtest/gtest.h>

#include "app/autoplay/GameReader.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/DataFolder.h"
#include "game/facilities/Facility.h"
#include "game/levels/LevelView.h"
#include "game/persistence/SaveFile.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/game/GameTest.h"

namespace app::autoplay {
namespace {

using Role = FacilityView::Role;
using Payment = game::FacilityProfile::Payment;

class GameReaderTest : public game::test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::SetOverride(data.path);
        engine.SetSceneSource(engine::SceneLoader::Source());
    }
    engine::test::TempFolder data;
};

TEST_F(GameReaderTest, AFreshLevel2ShowsItsFacilitiesPanelAndWhatLiesBeyondTheBridges) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Level2", error)) << error;
    GameReader reader;
    BotState s;
    // The player steps out of the arrival portal first.
    for (int i = 0; i < 30 * 5 && !s.hasPlayer; ++i) {
        Frames(1);
        s = reader.Read(Scene(), engine::Time::UnscaledNow());
    }
    ASSERT_TRUE(s.hasPlayer);
    EXPECT_EQ(s.coins, 0);
    EXPECT_EQ(s.gems, 0);
    EXPECT_EQ(s.CartLimit(), 3);
    EXPECT_FALSE(s.cartsFull);
    EXPECT_EQ(s.tradeIn, 2);
    EXPECT_EQ(s.tradeOut, 1);

    std::map<std::string, const FacilityView*> by;
    for (const FacilityView& f : s.facilities) by[f.path] = &f;
    ASSERT_EQ(by.size(), 8u) << "three crystals, ship, igloo, two bridges, camp";
    const std::pair<const char*, Role> roles[] = {
        {"CrystalA", Role::Mine},      {"CrystalB", Role::Mine},  {"FarCrystalA", Role::Mine},
        {"CargoShip", Role::Exchange}, {"Igloo", Role::Shop},     {"BrickBridge", Role::Bridge},
        {"BoardBridge", Role::Bridge}, {"TentCamp", Role::Portal}};
    for (const auto& [path, role] : roles) {
        ASSERT_TRUE(by.count(path)) << path;
        EXPECT_EQ(by[path]->profile.role, role) << path;
    }
    for (const char* stepwise : {"Igloo", "BrickBridge", "BoardBridge", "TentCamp"})
        EXPECT_EQ(by[stepwise]->profile.payment, Payment::Stepwise) << stepwise;
    EXPECT_EQ(by["TentCamp"]->profile.takes, game::Resource::Type::Coin);
    EXPECT_EQ(by["Igloo"]->Outstanding(), 10);
    EXPECT_FALSE(by["Igloo"]->Built());
    EXPECT_EQ(by["BrickBridge"]->Outstanding(), 12) << "one gem per brick, four rows of three";
    EXPECT_EQ(by["BoardBridge"]->Outstanding(), 16);
    EXPECT_EQ(by["TentCamp"]->Outstanding(), 90);
    EXPECT_EQ(by["CrystalA"]->remain, 10);

    // Home island and the bridge's shore end are in reach; the rest waits for the bridges.
    for (const char* near : {"CrystalA", "CrystalB", "CargoShip", "Igloo", "BrickBridge"})
        EXPECT_TRUE(by[near]->reachable) << near;
    for (const char* far : {"FarCrystalA", "BoardBridge", "TentCamp"})
        EXPECT_FALSE(by[far]->reachable) << far;

    ASSERT_TRUE(s.hasUpgrades);
    const char* buttons[] = {"SpeedButton", "StrengthButton", "CapacityButton", "CountButton",
                             "PriceButton"};
    const int costs[] = {1, 2, 3, 3, 20};
    for (int i = 0; i < BotState::kUpgrades; ++i) {
        EXPECT_EQ(s.upgrades[i].buttonPath, std::string("Igloo/UpgradePanel/") + buttons[i]);
        EXPECT_EQ(s.upgrades[i].cost, costs[i]);
        EXPECT_EQ(s.upgrades[i].level, 0);
        EXPECT_FALSE(s.upgrades[i].interactable) << "the panel is closed";
    }
    EXPECT_EQ(s.exitButtonPath, "Igloo/UpgradePanel/ExitButton");
    EXPECT_FALSE(s.panelOpen);
    EXPECT_FALSE(s.portalOpen);

    // Ground a player could stand on: the home island, not the sea beside the unbuilt brick
    // bridge nor its sunk bricks, the second island beyond.
    const float y = s.player.y;
    EXPECT_TRUE(GameReader::HasGround(Scene(), s.player, y));
    EXPECT_TRUE(GameReader::HasGround(Scene(), engine::Vec3(-4.6f, 0, 21.0f), y));
    EXPECT_FALSE(GameReader::HasGround(Scene(), engine::Vec3(-4.6f, 0, 29), y)) << "the sea";
    EXPECT_FALSE(GameReader::HasGround(Scene(), engine::Vec3(0, 0, 29), y)) << "no bridge yet";
    EXPECT_TRUE(GameReader::HasGround(Scene(), by["FarCrystalA"]->area, y));
}

// A load that builds half a brick bridge moves its area onto the deck, which the mesh joins up
// only once the bridge is finished: the bot judges the way to it where it begins on the shore,
// as a fresh level shows it, so the half-built bridge still counts as in reach.
TEST_F(GameReaderTest, AHalfBuiltBridgeOfASaveIsJudgedFromItsShoreEnd) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
    const engine::SceneObject* brick = Scene().Find("BrickBridge");
    ASSERT_NE(brick, nullptr);
    const engine::Vec3 shore = brick->GetComponent<game::Facility>()->Area();
    game::saveData d;
    d.bridgeProgress = {{brick->GetInstanceID(), 9}};
    ASSERT_TRUE(game::SaveFile::WriteWithSettings(d, "Level1"));

    ASSERT_TRUE(engine.LoadSceneNow("Level1", error)) << error;
    GameReader reader;
    BotState s;
    for (int i = 0; i < 30 * 5 && !s.hasPlayer; ++i) {
        Frames(1);
        s = reader.Read(Scene(), engine::Time::UnscaledNow());
    }
    const FacilityView* bridge = nullptr;
    for (const FacilityView& f : s.facilities)
        if (f.path == "BrickBridge") bridge = &f;
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->profile.paid, 9);
    EXPECT_GT(game::LevelView::Flat(bridge->area, shore), 2.0f) << "the area moved with the front";
    EXPECT_LT(game::LevelView::Flat(bridge->entry, shore), 0.01f);
    EXPECT_TRUE(bridge->reachable);
}

}  // namespace
}  // namespace app::autoplay
