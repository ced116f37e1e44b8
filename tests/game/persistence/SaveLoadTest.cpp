// Saving and loading a level through the game manager, on small levels loaded by the real
// scene loader: what comes back (wallet with the stored Coin winning, player place, carts with
// their gems, igloo, tent camp, brick bridges), what does not (a fresh level plays the arrival),
// and what goes wrong safely (a damaged save, a failed write), each told to the player in one
// notice (these levels have no screen, so the notices wait in the queue).
#include <gmock/gmock.h>

#include <limits>

#include "engine/core/ObjectRegistry.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "game/bridges/BridgeBrick.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"
#include "game/ui/Notices.h"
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
    Fill(0, 2);  // a full cart: the fixture's carts hold two
    SetGems(2);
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
    EXPECT_THAT(Notices::Waiting(), ::testing::IsEmpty()) << "a sound save tells nothing";
    EXPECT_EQ(*Id().resources.Find(Type::Gem), 2);
    EXPECT_EQ(*Id().resources.Find(Type::Coin), 40) << "the stored Coin wins over the file";
    EXPECT_NEAR(glm::distance(Player().GetTransform().Position(), engine::Vec3(3, 0, -2)), 0, 0.05f)
        << "at its saved place (gravity may settle it a little)";
    EXPECT_NEAR(Player().GetTransform().EulerAngles().y, 45, 1e-3);
    ASSERT_EQ(Player().CartCount(), 2);
    EXPECT_NEAR(glm::distance(Carts().GetChild(0)->Position(), cart0), 0, 0.05f);
    EXPECT_EQ(CartAt(0).GemCount(), 2);
    EXPECT_EQ(CartAt(1).GemCount(), 0);
    EXPECT_FALSE(Arrives()) << "a loaded save plays no arrival";

    // The player gone, the next save holds neither it nor its train (the game manager refills
    // one record from save to save).
    Id().Save();
    ASSERT_EQ(SaveFile::Read().data->carts.size(), 2u);
    Scene().Destroy(&Player().GetObject());
    Frames(1);
    Id().Save();
    const SaveFile::Loaded after = SaveFile::Read();
    ASSERT_TRUE(after.Ok()) << after.error;
    EXPECT_TRUE(after.data->carts.empty());
    EXPECT_EQ(after.data->playerPos, saveData::Unrecorded());
    EXPECT_EQ(after.data->playerRot, saveData::Unrecorded());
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
    const auto kept = engine::Files::KeptCopies(SaveFile::Path(), SaveFile::kCorruptSuffix);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(SaveLines()[0], ::testing::HasSubstr("kept as " + kept[0].filename().string() +
                                                     ", the level starts fresh"));
    EXPECT_FALSE(SaveFile::Exists());
    EXPECT_EQ(engine::Files::ReadAllBytes(kept[0]),
              std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));
    EXPECT_TRUE(Arrives());
    EXPECT_EQ(Notices::Waiting(), std::vector<std::string>{"Your save could not be read; kept as " +
                                                           kept[0].filename().string()});
}

// A full disk: every save fails the same way and the player is told once, in the player's
// words; once a save goes through again, the next failure is told again.
TEST_F(SaveLoadTest, ASaveOnAFullDiskIsToldOnceUntilSavingWorksAgain) {
    engine::Settings::Open(dataFolder.path);
    Load("Train");
    const std::vector<std::string> full = {"Progress cannot be saved: the disk is full"};
    engine::Files::FailStepForTests(1, ENOSPC, true);
    for (int i = 0; i < 3; ++i) {
        Id().resources[Type::Coin] = 10 + i;  // something to save each time
        Id().Save();
    }
    engine::Files::SetWriteFaultForTests(nullptr);
    EXPECT_EQ(Notices::Waiting(), full);

    Notices::Take();  // shown
    Id().Save();
    ASSERT_TRUE(SaveFile::Exists()) << "saving works again";
    engine::Files::FailStepForTests(1, ENOSPC, true);
    Id().resources[Type::Coin] = 20;
    Id().Save();
    engine::Files::SetWriteFaultForTests(nullptr);
    EXPECT_EQ(Notices::Waiting(), full) << "a new failure is told again";

    // Another reason, in its own words.
    Notices::ResetForTests();
    engine::Files::FailStepForTests(1, EROFS, true);
    Id().resources[Type::Coin] = 21;
    Id().Save();
    engine::Files::SetWriteFaultForTests(nullptr);
    EXPECT_EQ(Notices::Waiting(),
              std::vector<std::string>{"Progress cannot be saved: the disk is read-only"});
}

// A save that cannot write its file (a full disk) leaves the settings as they were too, so the
// coins of a trade are never kept while the gems it took come back; the same failure on every
// later save (a read-only folder) is said once a run.
TEST_F(SaveLoadTest, AFailedSaveKeepsTheLastSaveAndItsSettingsAndIsSaidOnce) {
    engine::Settings::Open(dataFolder.path);
    Load("Train");
    Id().resources[Type::Gem] = 5;
    Id().resources[Type::Coin] = 10;
    Id().Save();
    Id().resources[Type::Gem] = 0;    // traded away...
    Id().resources[Type::Coin] = 16;  // ...for coins
    engine::Files::SetWriteFaultForTests([](std::string_view step, const std::filesystem::path& f) {
        return step == "write" && f.filename() == "saveFile.dat";
    });
    for (int i = 0; i < 3; ++i) Id().Save();
    engine::Files::SetWriteFaultForTests(nullptr);
    ASSERT_EQ(SaveLines().size(), 1u) << LogText();
    EXPECT_THAT(SaveLines()[0], ::testing::HasSubstr("Cannot write"));
    const SaveFile::Loaded last = SaveFile::Read();
    ASSERT_TRUE(last.Ok()) << last.error;
    EXPECT_EQ(*last.data->resources.Find(Type::Gem), 5);
    engine::Settings::Open(dataFolder.path);  // what a restart reads
    EXPECT_EQ(engine::Settings::GetInt("Coin"), 10);
}

// A save belongs to the level that wrote it: one the portal could not delete (a read-only
// folder) is not loaded into the next level, which starts fresh and leaves the file alone; the
// level that wrote it still loads it.
TEST_F(SaveLoadTest, ASaveLeftByAnotherLevelIsNotLoadedIntoThisOne) {
    engine::Settings::Open(dataFolder.path);
    Load("Upgraded");
    Player().AddCart();
    Fill(0, 2);
    SetGems(2);
    Id().Save();
    engine::Settings::Stage("Level", 2);
    engine::Files::FailStepForTests(1, EROFS, true);
    EXPECT_FALSE(SaveFile::DeleteWithSettings());
    engine::Files::SetWriteFaultForTests(nullptr);
    ASSERT_TRUE(SaveFile::Exists());

    engine::Log::Clear();
    Reload("Train");
    EXPECT_EQ(*Id().resources.Find(Type::Gem), 0);
    EXPECT_EQ(Player().CartCount(), 0);
    EXPECT_TRUE(Arrives()) << "a fresh level";
    ASSERT_EQ(SaveLines().size(), 1u) << LogText();
    EXPECT_THAT(SaveLines()[0], ::testing::HasSubstr("another scene than Train"));
    EXPECT_TRUE(SaveFile::Exists());
    EXPECT_EQ(Notices::Waiting(), std::vector<std::string>{SaveNotices::OtherScene()});
    Notices::ResetForTests();

    Reload("Upgraded");
    EXPECT_EQ(Player().CartCount(), 1);
    EXPECT_EQ(*Id().resources.Find(Type::Gem), 2);
}

// The worst saves of their kind: the level start restores at most maxCart carts of at most
// cartCapacity gems each (a cart's gems beyond it filling the carts after it), carried hidden as
// mined gems are, and says what it cut; the next save writes what was restored, so the cut is
// not repeated at every start.
TEST_F(SaveLoadTest, AHostileSaveRestoresNoMoreThanTheTrainHolds) {
    struct Case {
        const char* name;
        int carts;
        int gems;
    };
    const Case cases[] = {
        {"ten thousand gems in one cart", 1, 10000},
        {"a thousand full carts", 1000, 2},
        {"as many one-gem carts as a save file may hold", 17000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        Notices::ResetForTests();
        saveData d;
        d.resources = {{Type::Coin, 0}, {Type::Gem, c.carts * c.gems}};
        d.carts.assign(size_t(c.carts), {{1, 0, -2}, {0, 0, 0}, c.gems});
        ASSERT_TRUE(SaveFile::Write(d));
        ASSERT_LE(std::filesystem::file_size(SaveFile::Path()), SaveFile::kMaxBytes);
        const size_t before = engine::ObjectRegistry::LiveCount();

        Reload();

        const int maxCart = Player().maxCart, capacity = Player().cartCapacity;
        // What the train can hold of them is kept: the carts fill front first.
        const int kept = std::min(c.carts * c.gems, maxCart * capacity);
        EXPECT_EQ(Player().CartCount(), std::min(maxCart, std::max(c.carts, kept / capacity)));
        int gems = 0;
        for (int i = 0; i < Player().CartCount(); ++i) {
            EXPECT_LE(CartAt(i).GemCount(), capacity);
            gems += CartAt(i).GemCount();
            for (engine::Transform* gem : CartAt(i).resources->Children())
                EXPECT_FALSE(gem->GetObject().ActiveSelf()) << "carried gems are hidden";
        }
        EXPECT_EQ(gems, kept);
        EXPECT_EQ(*Id().resources.Find(Type::Gem), gems) << "the wallet holds what was kept";
        EXPECT_LT(engine::ObjectRegistry::LiveCount(), before + 200) << "objects made stay few";
        EXPECT_THAT(LogText(), ::testing::HasSubstr("IdleEngine.Load: saveFile.dat:"));
        // Gems lost with the wallet following them is one thing to the player.
        EXPECT_THAT(Notices::Waiting(),
                    ::testing::AllOf(
                        ::testing::Contains(SaveNotices::Changed(SaveChecks::Change::GemsLost)),
                        ::testing::Not(::testing::Contains(
                            SaveNotices::Changed(SaveChecks::Change::WalletGems)))));

        Id().Save();
        EXPECT_EQ(SaveFile::Read().data->carts.size(), size_t(Player().CartCount()));
    }
}

// Gems live in the carts: a save whose wallet counts gems no cart carries (a thousand, and no
// cart) or fewer than its carts hold starts with the wallet at what the carts carry, said once.
TEST_F(SaveLoadTest, TheWalletsGemsAreWhatTheRestoredCartsCarry) {
    using C = SaveChecks::Change;
    struct Case {
        int wallet;
        std::vector<int> carts;
        int carried;
        std::vector<C> told;  // the player's notices
    };
    for (const Case& c : {Case{1000, {}, 0, {C::WalletGems}}, Case{1, {2, 2}, 4, {C::WalletGems}},
                          Case{9, {2, 2, 2, 2}, 6, {C::Carts, C::GemsLost}}}) {
        SCOPED_TRACE(c.wallet);
        engine::Log::Clear();
        Notices::ResetForTests();
        saveData d;
        d.resources = {{Type::Coin, 0}, {Type::Gem, c.wallet}};
        for (int gems : c.carts) d.carts.push_back({{1, 0, -2}, {0, 0, 0}, gems});
        ASSERT_TRUE(SaveFile::Write(d));
        Reload();
        EXPECT_EQ(Player().CarriedGems(), c.carried);
        EXPECT_EQ(*Id().resources.Find(Type::Gem), c.carried);
        int said = 0;
        for (const std::string& l : SaveLines())
            said += l.find("not what the carts carry") != std::string::npos;
        EXPECT_EQ(said, 1) << LogText();
        std::vector<std::string> told;
        for (C change : c.told) told.push_back(SaveNotices::Changed(change));
        EXPECT_EQ(Notices::Waiting(), told);
    }
}

// A file larger than any save (a hundred thousand carts) is not even read: it is refused, kept
// aside, and the level starts fresh.
TEST_F(SaveLoadTest, ASaveLargerThanAnySaveIsKeptAsideUnread) {
    saveData d;
    d.carts.assign(100000, {{1, 0, -2}, {0, 0, 0}, 1});
    ASSERT_TRUE(SaveFile::Write(d));
    Reload();
    EXPECT_EQ(Player().CartCount(), 0);
    ASSERT_EQ(SaveLines().size(), 1u) << LogText();
    EXPECT_THAT(SaveLines()[0], ::testing::HasSubstr("is more than a save file can be"));
    EXPECT_EQ(engine::Files::KeptCopies(SaveFile::Path(), SaveFile::kCorruptSuffix).size(), 1u);
    EXPECT_TRUE(Arrives());
}

// A player saved where no ground is (out at sea, below the island, NaN) starts where the level
// puts it, on the ground; a NaN cart is placed behind the player as a new cart would be.
TEST_F(SaveLoadTest, NonsensePlacesAreReplacedByTheLevelsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3S places[] = {{1e6f, 0.1f, 1e6f}, {0, -1e4f, 0}, {nan, 0, 0}, {3, 500, 3}};
    for (const Vector3S& place : places) {
        SCOPED_TRACE(::testing::PrintToString(place.GetVector3()));
        Notices::ResetForTests();
        saveData d;
        d.playerPos = place;
        d.playerRot = {0, 90, 0};
        d.carts = {{{nan, 0, 0}, {0, 0, 0}, 1}};
        d.resources = {{Type::Coin, 0}, {Type::Gem, 1}};  // what the cart carries
        ASSERT_TRUE(SaveFile::Write(d));

        Reload();

        const engine::Vec3 at = Player().GetTransform().Position();
        EXPECT_LT(glm::length(engine::Vec3(at.x, 0, at.z)), 0.5f) << "the level's start";
        EXPECT_GT(at.y, -1.0f);
        ASSERT_EQ(Player().CartCount(), 1);
        const engine::Vec3 cart = Carts().GetChild(0)->Position();
        EXPECT_TRUE(std::isfinite(cart.x) && std::isfinite(cart.y) && std::isfinite(cart.z));
        EXPECT_NEAR(glm::distance(cart, at), PlayerCTRL::kCartSpacing, 0.1f) << "behind the player";
        EXPECT_THAT(Notices::Waiting(),
                    ::testing::ElementsAre(SaveNotices::Changed(SaveChecks::Change::Carts),
                                           SaveNotices::Changed(SaveChecks::Change::Place)));
    }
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
    auto* igloo = Scene().FindObjectOfType<Facility_Igloo>();
    auto* tent = Scene().FindObjectOfType<Facility_TentCamp>();
    ASSERT_TRUE(igloo && tent);
    igloo->paidCost = 6;
    tent->paidCost = 3;
    Scene().FindObjectOfType<IdleEngine>()->Save();
    const SaveFile::Loaded saved = SaveFile::Read();
    ASSERT_TRUE(saved.Ok()) << saved.error;
    EXPECT_FALSE(std::isfinite(saved.data->playerPos.x)) << "no player: the unrecorded marker";
    EXPECT_TRUE(saved.data->carts.empty());
    Load("Shop");
    EXPECT_EQ(Scene().FindObjectOfType<Facility_Igloo>()->paidCost, 6);
    EXPECT_EQ(Scene().FindObjectOfType<Facility_TentCamp>()->paidCost, 3);

    Load("Bridges");
    ASSERT_EQ(Scene().FindObjectsOfType<BridgeBrick>().size(), 1u);
    Scene().FindObjectOfType<BridgeBrick>()->paidCost = 7;
    Scene().FindObjectOfType<IdleEngine>()->Save();
    Load("Bridges");
    BridgeBrick& bridge = *Scene().FindObjectOfType<BridgeBrick>();
    EXPECT_EQ(bridge.paidCost, 7);
    EXPECT_EQ(bridge.Built().size(), 7u) << "the first seven bricks, built at once";
}

// The game manager refills one record from save to save: each save holds the level as it is
// then, nothing kept from the one before.
TEST_F(SaveLoadFacilitiesTest, EachSaveHoldsTheLevelAsItIsThen) {
    Load("Bridges");
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    BridgeBrick& bridge = *Scene().FindObjectOfType<BridgeBrick>();
    const int key = bridge.GetObject().GetInstanceID();
    bridge.paidCost = 4;
    id.Save();
    ASSERT_EQ(SaveFile::Read().data->bridgeProgress.Count(), 3u) << "brick, board and one-go";
    bridge.paidCost = 5;
    id.Save();
    EXPECT_EQ(*SaveFile::Read().data->bridgeProgress.Find(key), 5);
    Scene().Destroy(&bridge.GetObject());
    Frames(1);
    id.Save();
    const SaveFile::Loaded after = SaveFile::Read();
    ASSERT_TRUE(after.Ok()) << after.error;
    EXPECT_FALSE(after.data->bridgeProgress.Contains(key)) << "the bridge is gone";
    EXPECT_EQ(after.data->bridgeProgress.Count(), 2u);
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

TEST_F(SaveLoadFacilitiesTest, PaymentsAreClampedToWhatEachFacilityTakes) {
    Load("Shop");
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    saveData d;
    d.resources = {{Resource::Type::Coin, -100}, {Resource::Type::Gem, 3}};
    d.iglooPaidCost = 2147483647;
    d.tentPaidCost = -100;
    ASSERT_TRUE(SaveFile::Write(d));
    (void)id;
    Load("Shop");
    IdleEngine& again = *Scene().FindObjectOfType<IdleEngine>();
    const Facility_Igloo& igloo = *Scene().FindObjectOfType<Facility_Igloo>();
    EXPECT_EQ(igloo.paidCost, igloo.cost);
    EXPECT_EQ(Scene().FindObjectOfType<Facility_TentCamp>()->paidCost, 0);
    EXPECT_EQ(*again.resources.Find(Resource::Type::Coin), 0);
    EXPECT_EQ(Wallet(Resource::Type::Gem), 3);

    Load("Bridges");
    d = saveData();
    BridgeBrick& bridge = *Scene().FindObjectOfType<BridgeBrick>();
    d.bridgeProgress = {{bridge.GetObject().GetInstanceID(), 1000000000}};
    ASSERT_TRUE(SaveFile::Write(d));
    Load("Bridges");
    BridgeBrick& restored = *Scene().FindObjectOfType<BridgeBrick>();
    EXPECT_EQ(restored.paidCost, restored.cost);
}

// The start costs the same whatever the settings say: a level of two billion is replayed only
// up to its table.
TEST_F(SaveLoadFacilitiesTest, AHugeStoredUpgradeLevelIsReplayedOnlyToItsTable) {
    engine::Settings::SetInt("LevelSpeed", 2147483647);
    engine::Settings::SetInt("LevelCount", -5);
    Load("Shop");
    IdleEngine& id = *Scene().FindObjectOfType<IdleEngine>();
    EXPECT_EQ(id.upgrades->levelSpeed, Upgrades::kSpeedLevels);
    EXPECT_NEAR(id.mineSpeed, 2.1f, 0.01f);
    EXPECT_EQ(id.upgrades->levelCount, 0);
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
