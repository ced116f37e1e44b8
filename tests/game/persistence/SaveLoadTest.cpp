// Saving and loading a level through the game manager, on small levels loaded by the real
// scene loader: what comes back (wallet with the stored Coin winning, player place, carts with
// their gems, igloo, tent camp, brick bridges), what does not (a fresh level plays the arrival),
// and what goes wrong safely (a damaged save, a failed write).
#include <gmock/gmock.h>

#include "engine/platform/Files.h"
#include "game/bridges/BridgeBrick.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/persistence/SaveFile.h"
#include "game/upgrades/Upgrades.h"
#include "tests/game/facilities/FacilityLevel.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using Type = Resource::Type;

class SaveLoadTest : public PlayerFixture {
  protected:
    void Reload(const std::string& scene = "Train") {
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow(scene, error)) << error;
        Frames(1);  // the level start
    }
    std::string LogText() {
        std::string all;
        for (const std::string& l : engine::Log::Lines()) all += l + "\n";
        return all;
    }
    // The arrival walks the player ten steps out of the portal; without input nothing else
    // moves it.
    bool Arrives() {
        const engine::Vec3 before = Player().GetTransform().Position();
        Frames(12);
        return glm::distance(Player().GetTransform().Position(), before) > 0.1f;
    }
    // Log lines about the save file (the fixture's own warnings aside).
    std::vector<std::string> SaveLines() {
        std::vector<std::string> out;
        for (const std::string& l : engine::Log::Lines())
            if (l.find("saveFile.dat") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(SaveLoadTest, PlayerCartsGemsAndWalletComeBackWithTheStoredCoinWinning) {
    Load("Train");
    Player().AddCart();
    Player().AddCart();
    Fill(0, 4);
    SetGems(12);
    Id().resources[Type::Coin] = 30;
    Player().GetTransform().SetPosition({3, 0, -2});
    Player().GetTransform().SetEulerAngles({0, 45, 0});
    Carts().GetChild(0)->SetPosition({3, 0, -3.5f});
    Carts().GetChild(1)->SetPosition({3, 0, -5});
    const engine::Vec3 cart0 = Carts().GetChild(0)->Position();
    Id().Save();
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 30);

    engine::Settings::SetInt("Coin", 40);
    Reload();
    EXPECT_TRUE(SaveLines().empty()) << LogText();
    EXPECT_EQ(*Id().resources.Find(Type::Gem), 12);
    EXPECT_EQ(*Id().resources.Find(Type::Coin), 40) << "the stored Coin wins over the file";
    EXPECT_NEAR(glm::distance(Player().GetTransform().Position(), engine::Vec3(3, 0, -2)), 0, 0.05f)
        << "at its saved place (gravity may settle it a little)";
    EXPECT_NEAR(Player().GetTransform().EulerAngles().y, 45, 1e-3);
    ASSERT_EQ(Player().CartCount(), 2);
    EXPECT_NEAR(glm::distance(Carts().GetChild(0)->Position(), cart0), 0, 0.05f);
    EXPECT_EQ(CartAt(0).GemCount(), 4);
    EXPECT_EQ(CartAt(1).GemCount(), 0);
    EXPECT_FALSE(Arrives()) << "a loaded save plays no arrival";
}

TEST_F(SaveLoadTest, AFreshInstallStartsWithNoCoinsAndTheArrival) {
    Reload();
    EXPECT_EQ(*Id().resources.Find(Type::Coin), 0);
    EXPECT_TRUE(Arrives());
    EXPECT_FALSE(SaveFile::Exists());
}

TEST_F(SaveLoadTest, FocusLossPauseAndQuitSaveButTheirReturnsDoNot) {
    Load("Train");
    struct Step {
        const char* what;
        std::function<void(engine::Engine&)> act;
        bool saves;
    };
    const std::vector<Step> steps = {
        {"focus gained", [](engine::Engine& e) { e.SetFocus(true); }, false},
        {"focus lost", [](engine::Engine& e) { e.SetFocus(false); }, true},
        {"resumed", [](engine::Engine& e) { e.SetPause(false); }, false},
        {"paused", [](engine::Engine& e) { e.SetPause(true); }, true},
        {"quit", [](engine::Engine& e) { e.Quit(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SaveFile::Delete();
        s.act(engine);
        EXPECT_EQ(SaveFile::Exists(), s.saves);
    }
}

TEST_F(SaveLoadTest, ADamagedSaveIsKeptAsideAndTheLevelStartsFresh) {
    ASSERT_TRUE(
        engine::Files::WriteAllBytesAtomic(SaveFile::Path(), std::string_view("not a save")));
    Reload();
    ASSERT_EQ(SaveLines().size(), 1u) << LogText();
    EXPECT_THAT(SaveLines()[0],
                ::testing::HasSubstr("kept as saveFile.dat.corrupt, the level starts fresh"));
    EXPECT_FALSE(SaveFile::Exists());
    EXPECT_EQ(engine::Files::ReadAllBytes(dataFolder / "saveFile.dat.corrupt"),
              std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));
    EXPECT_TRUE(Arrives());
}

TEST_F(SaveLoadTest, AFailedSaveIsOneLineAndKeepsTheLastSave) {
    Load("Train");
    Id().resources[Type::Gem] = 5;
    Id().Save();
    Id().resources[Type::Gem] = 9;
    engine::Files::SetWriteFaultForTests([](std::string_view step) { return step == "write"; });
    Id().Save();
    engine::Files::SetWriteFaultForTests(nullptr);
    ASSERT_EQ(SaveLines().size(), 1u) << LogText();
    EXPECT_THAT(SaveLines()[0], ::testing::HasSubstr("Cannot write"));
    const SaveFile::Loaded last = SaveFile::Read();
    ASSERT_TRUE(last.Ok()) << last.error;
    EXPECT_EQ(*last.data->resources.Find(Type::Gem), 5);
}

// A save in the middle of things stores the train as it will settle: a mined piece in the air
// counts in its cart, and gems a payment already took from the wallet (its spend still waiting
// for the ship's coin) are off the end. After the restart the carts carry what the wallet holds.
TEST_F(SaveLoadTest, ASaveWhileAPieceFliesKeepsTheWalletAndTheCartsEqual) {
    struct Case {
        const char* what;
        int wallet;  // of the 4 gems counted: 3 in the carts, 1 in the air
        std::vector<int> restored;
    };
    const std::vector<Case> cases = {
        {"the piece in the air", 4, {2, 2}},
        {"and a payment of three still to leave the carts", 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Train");  // two gems a cart
        Player().AddCart();
        Player().AddCart();
        Fill(0, 2);
        Fill(1, 1);
        engine::SceneObject* piece =
            engine::Instantiate(Scene(), {"Gem", engine::AssetDatabase::FindTemplate("Gem")});
        Flights().AddAnim(*piece, Carts().GetChild(1)->GetObject(), 3);
        SetGems(c.wallet);
        Id().Save();
        Reload();
        std::vector<int> restored;
        for (int i = 0; i < Player().CartCount(); ++i) restored.push_back(CartAt(i).GemCount());
        EXPECT_EQ(restored, c.restored);
        EXPECT_EQ(Player().CarriedGems(), *Id().resources.Find(Type::Gem));
    }
}

// The upgrade levels are replayed before the save file is read: the carts the file brings back
// show their fill at the replayed capacity. (Read first, the file's carts would show the fill of
// the capacity before the upgrades.)
TEST_F(SaveLoadTest, StoredUpgradeLevelsAreReplayedBeforeTheFile) {
    Load("Upgraded");  // two gems a cart; the fill visuals show 1, 2 and 4 gems
    Player().AddCart();
    Fill(0, 3);
    SetGems(3);
    Id().Save();
    engine::Settings::SetInt("LevelCapacity", 2);
    Reload("Upgraded");
    EXPECT_EQ(Player().cartCapacity, 4) << "two capacity upgrades replayed";
    ASSERT_EQ(Player().CartCount(), 1);
    EXPECT_EQ(CartAt(0).GemCount(), 3) << "and the file's cart restored";
    EXPECT_EQ(*Id().resources.Find(Type::Gem), 3);
    EXPECT_EQ(CartAt(0).ShownFill(), 1) << "3 of 4 gems (level 1), not 3 of 2 (visual 2)";
}

class SaveLoadFacilitiesTest : public FacilityLevel {};

TEST_F(SaveLoadFacilitiesTest, IglooTentAndBrickBridgeComeBack) {
    Load("Shop");
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    ASSERT_TRUE(id.igloo && id.tent);
    id.igloo->paidCost = 6;
    id.tent->paidCost = 3;
    id.Save();
    const SaveFile::Loaded saved = SaveFile::Read();
    ASSERT_TRUE(saved.Ok()) << saved.error;
    EXPECT_FALSE(std::isfinite(saved.data->playerPos.x)) << "no player: the unrecorded marker";
    EXPECT_TRUE(saved.data->carts.empty());
    Load("Shop");
    IdleEngine& again = *Scene().FindObjectOfType<IdleEngine>();
    EXPECT_EQ(again.igloo->paidCost, 6);
    EXPECT_EQ(again.tent->paidCost, 3);

    Load("Bridges");
    IdleEngine& level = *Scene().FindObjectOfType<IdleEngine>();
    ASSERT_EQ(level.bridges.size(), 1u);
    level.bridges[0]->paidCost = 7;
    level.Save();
    Load("Bridges");
    BridgeBrick& bridge = *Scene().FindObjectOfType<BridgeBrick>();
    EXPECT_EQ(bridge.paidCost, 7);
    EXPECT_EQ(bridge.Built().size(), 7u) << "the first seven bricks, built at once";
}

TEST_F(SaveLoadFacilitiesTest, ABridgeOfAnotherLevelIsIgnored) {
    saveData other;
    other.bridgeProgress = {{987654, 7}};
    ASSERT_TRUE(SaveFile::Write(other));
    Load("Bridges");
    BridgeBrick& bridge = *Scene().FindObjectOfType<BridgeBrick>();
    EXPECT_EQ(bridge.paidCost, 0);
    EXPECT_TRUE(bridge.Built().empty());
}

TEST_F(SaveLoadFacilitiesTest, StoredUpgradeLevelsAreReplayedOnAFreshLevelToo) {
    engine::Settings::SetInt("LevelSpeed", 3);
    Load("Shop");
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    ASSERT_TRUE(id.upgrades);
    EXPECT_EQ(id.upgrades->levelSpeed, 3);
    EXPECT_NEAR(id.mineSpeed, 1.3f, 0.05f);
}

}  // namespace
}  // namespace game::test
