// Hostile values in a well-formed save and what becomes of them before anything is restored:
// cut to what the level holds, dropped so the level's own place is used, or clamped, each with
// a line for the log; a sound record passes untouched. Gems a cart cannot hold move on to the
// carts with room (only what the train cannot hold is cut), and the wallet's gems always come
// out as the gems the carts carry.
#include "game/persistence/SaveChecks.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using ::testing::HasSubstr;
using Type = Resource::Type;

// NaN fails every ordered comparison and infinity still compares as a number, so the two reach a
// check in different ways: a test written as "too far out" lets NaN through, while one written as
// "within bounds" stops both.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case spoils one fresh copy of this record and derives its expected result from another, so
// it has to stay within the limits of Level(). The carts carry 2 + 1 gems, which is the wallet's
// 3. Facility 999 has no entry in byInstance and still passes untouched: a payment without a known
// limit is left as it is.
saveData Sound() {
    saveData d;
    d.resources = {{Type::Coin, 30}, {Type::Gem, 3}};  // what the two carts carry
    d.playerPos = {3, 0.1f, -2};
    d.playerRot = {0, 45, 0};
    d.carts = {{{3, 0, -3}, {0, 45, 0}, 2}, {{3, 0, -4}, {0, 45, 0}, 1}};
    d.iglooPaidCost = 6;
    d.tentPaidCost = 105;
    d.bridgeProgress = {{11, 7}, {999, 3}};
    return d;
}

// With 3 carts of 2 the train holds 6 gems, the figure at which the cases below start to lose
// some.
SaveChecks::Limits Level() {
    SaveChecks::Limits l;
    l.cartCapacity = 2;
    l.maxCart = 3;
    l.fields = {{&saveData::iglooPaidCost, 14, "the igloo's payment"},
                // price 100, steps of 30: the last one may overshoot to 129
                {&saveData::tentPaidCost, 129, "the tent camp's payment"}};
    l.byInstance = {{11, 30}};
    // Written as "inside the bounds", so a NaN coordinate makes it false and counts as over no
    // ground.
    l.onGround = [](const engine::Vec3& p) {
        return std::abs(p.x) < 100 && std::abs(p.z) < 100 && p.y > -1 && p.y < 20;
    };
    return l;
}

TEST(SaveChecksTest, HostileValuesAreCutDroppedOrClamped) {
    struct Case {
        const char* name;
        // Edits the sound record into the hostile one that is handed to Apply.
        std::function<void(saveData&)> spoil;
        std::function<void(saveData&)> expect;    // the sound record, as the checks leave it
        // Parts of the lines, matched in order; their number must be exact, so an extra log line
        // fails the case.
        std::vector<const char*> lines;           // what each log line says
        std::vector<SaveChecks::Change> changes;  // the kinds a player is told of, in order
    };
    using C = SaveChecks::Change;
    const SavedCart full{{0, 0, 0}, {0, 0, 0}, 2};
    const Case cases[] = {
        {"a thousand carts",
         [&](saveData& d) { d.carts.assign(1000, full); },
         [&](saveData& d) {
             // 1000 carts of 2 carry 2000 gems, of which 3 x 2 = 6 stay. The wallet still says 3
             // from the sound record and is raised to 6, because the carts decide and not the
             // wallet.
             d.carts.assign(3, full);
             d.resources[Type::Gem] = 6;
         },
         {"1000 carts are more than the train holds (3)",
          "2000 gems are more than the train holds (3 carts of 2); 6 are kept",
          "the wallet's 3 gems are not what the carts carry (6); using 6"},
         {C::Carts, C::GemsLost, C::WalletGems}},
        {"ten thousand gems in a cart",
         [](saveData& d) { d.carts[0].gems = 10000; },
         [](saveData& d) {
             // 10000 + 1 gems are dealt out from the first cart on. Two full carts take 4, and as
             // the train may have three, another cart is added for 2 more; the remaining 9995 are
             // lost.
             d.carts[0].gems = 2;
             d.carts[1].gems = 2;
             // The added cart never had a place in the save, so it carries the unrecorded markers
             // instead of an invented position.
             d.carts.push_back({saveData::Unrecorded(), saveData::Unrecorded(), 2});
             d.resources[Type::Gem] = 6;
         },
         {"outside 0..2 (the cart capacity)", "10001 gems are more than the train holds",
          "the wallet's 3 gems"},
         {C::Carts, C::GemsLost, C::WalletGems}},
        {"four carts cut to three",
         [&](saveData& d) {
             // The wallet's 8 agrees with these four carts. It only becomes wrong through the cut
             // to 6, so the wallet has to be compared after the carts are settled.
             d.carts.assign(4, full);
             d.resources[Type::Gem] = 8;
         },
         [&](saveData& d) {
             d.carts.assign(3, full);
             d.resources[Type::Gem] = 6;
         },
         {"4 carts are more", "8 gems are more",
          "the wallet's 8 gems are not what the carts carry (6)"},
         {C::Carts, C::GemsLost, C::WalletGems}},
        {"more carts than the train holds, their gems fitting the rest",
         [&](saveData& d) {
             d.carts.assign(4, {{0, 0, 0}, {0, 0, 0}, 1});
             d.resources[Type::Gem] = 4;
         },
         [&](saveData& d) {
             // The 4 gems of the four carts fill the remaining three from the front: 2, 2, 0. All
             // of them fit and the wallet's 4 still agrees, so only the carts are reported.
             d.carts.assign(3, {{0, 0, 0}, {0, 0, 0}, 2});
             d.carts[2].gems = 0;
             d.resources[Type::Gem] = 4;
         },
         {"4 carts are more than the train holds (3)"},
         {C::Carts}},
        // As the game itself can leave a train: one cart over full, another with room.
        {"a cart holding more than it can beside one with room",
         [](saveData& d) {
             // 1 + 3 gems equal the wallet's 4, and dealing them out again gives 2 and 2. Nothing
             // is lost, so neither the gems nor the wallet are reported.
             d.carts[0].gems = 1;
             d.carts[1].gems = 3;
             d.resources[Type::Gem] = 4;
         },
         [](saveData& d) {
             d.carts[0].gems = 2;
             d.carts[1].gems = 2;
             d.resources[Type::Gem] = 4;
         },
         {"1 cart holds a gem count outside 0..2 (the cart capacity); the train's carts take "
          "its gems in turn"},
         {C::Carts}},
        {"negative gems in a cart",
         [](saveData& d) { d.carts[1].gems = -7; },
         [](saveData& d) {
             // A negative count is taken as 0 and not subtracted from the other cart: 2 + 0 leaves
             // 2, and the wallet follows.
             d.carts[1].gems = 0;
             d.resources[Type::Gem] = 2;
         },
         {"outside 0..2", "the wallet's 3 gems are not what the carts carry (2)"},
         {C::Carts, C::WalletGems}},
        {"a wallet of gems no cart carries",
         [](saveData& d) { d.resources[Type::Gem] = 1000; },
         [](saveData&) {},
         {"the wallet's 1000 gems are not what the carts carry (3); using 3"},
         {C::WalletGems}},
        {"negative gems in the wallet",
         [](saveData& d) { d.resources[Type::Gem] = -5; },
         [](saveData&) {},
         {"the wallet's -5 gems"},
         {C::WalletGems}},
        {"carried gems missing from the wallet",
         [](saveData& d) { d.resources[Type::Gem] = 0; },
         [](saveData&) {},
         {"the wallet's 0 gems"},
         {C::WalletGems}},
        {"a NaN cart",
         [](saveData& d) { d.carts[1].position.y = kNaN; },
         [](saveData& d) { d.carts[1].position = d.carts[1].euler = saveData::Unrecorded(); },
         {"placed behind the train"},
         {C::Carts}},
        {"an infinite cart orientation",
         [](saveData& d) { d.carts[0].euler.x = -kInf; },
         [](saveData& d) { d.carts[0].position = d.carts[0].euler = saveData::Unrecorded(); },
         {"not a number"},
         {C::Carts}},
        {"the player far out at sea",
         [](saveData& d) {
             // Finite but outside the 100 units of Level()'s ground, so a check for finite numbers
             // alone would let it pass. Only the position is dropped; the sound orientation is
             // kept.
             d.playerPos = {1e6f, 0.1f, 1e6f};
         },
         [](saveData& d) { d.playerPos = saveData::Unrecorded(); },
         {"over no ground"},
         {C::Place}},
        {"the player deep below the island",
         [](saveData& d) { d.playerPos.y = -1e4f; },
         [](saveData& d) { d.playerPos = saveData::Unrecorded(); },
         {"level's start"},
         {C::Place}},
        {"a NaN player",
         [](saveData& d) { d.playerPos.x = kNaN; },
         [](saveData& d) { d.playerPos = saveData::Unrecorded(); },
         {"over no ground"},
         {C::Place}},
        {"a NaN orientation",
         [](saveData& d) { d.playerRot.y = kNaN; },
         [](saveData& d) { d.playerRot = saveData::Unrecorded(); },
         {"orientation"},
         {C::Facing}},
        {"a resource kind the game does not have",
         [](saveData& d) { d.resources[static_cast<Type>(7)] = 5; },
         [](saveData&) {},
         {"1 wallet entries are of no resource kind"},
         {C::Wallet}},
        {"negative coins",
         [](saveData& d) { d.resources[Type::Coin] = -100; },
         [](saveData& d) { d.resources[Type::Coin] = 0; },
         {"Coin count -100 is below 0"},
         {C::Wallet}},
        {"a negative igloo payment",
         [](saveData& d) { d.iglooPaidCost = -100; },
         [](saveData& d) { d.iglooPaidCost = 0; },
         {"igloo's payment -100 is outside 0..14"},
         {C::Payment}},
        {"a huge igloo payment",
         [](saveData& d) { d.iglooPaidCost = 2147483647; },
         [](saveData& d) { d.iglooPaidCost = 14; },
         {"using 14"},
         {C::Payment}},
        {"a tent payment past any last step",
         [](saveData& d) { d.tentPaidCost = 130; },
         [](saveData& d) { d.tentPaidCost = 129; },
         {"tent camp's payment 130"},
         {C::Payment}},
        {"a bridge paid past its cost",
         [](saveData& d) { *d.bridgeProgress.Find(11) = 31; },
         [](saveData& d) { *d.bridgeProgress.Find(11) = 30; },
         {"facility 11's payment 31"},
         {C::Payment}},
    };
    // The expected record is built from a second Sound() and not from the spoiled one, so a case
    // with an empty expect demands that the hostile value goes back to the sound one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveData d = Sound();
        c.spoil(d);
        saveData expected = Sound();
        c.expect(expected);

        const SaveChecks::Report report = SaveChecks::Apply(d, Level());
        const std::vector<std::string>& lines = report.lines;

        // Has to stop the case on a mismatch, since the loop below indexes the expected lines by
        // the number of actual ones.
        ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
        EXPECT_EQ(report.changes, c.changes);
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(c.lines[i]));
        // NaN never equals itself: compare the finite parts and the markers.
        for (auto& [pos, rot, gems] : d.carts) {
            // The marker is infinite, so IsFinite refuses it and it needs its own comparison. That
            // comparison works because infinity, unlike NaN, equals itself.
            EXPECT_TRUE(SaveChecks::IsFinite(pos) || pos == saveData::Unrecorded());
            EXPECT_TRUE(SaveChecks::IsFinite(rot) || rot == saveData::Unrecorded());
        }
        EXPECT_EQ(d, expected);
    }
}

TEST(SaveChecksTest, ASoundSaveAndTheUnrecordedMarkersPassUntouched) {
    saveData d = Sound();
    EXPECT_THAT(SaveChecks::Apply(d, Level()).changes, ::testing::IsEmpty());
    EXPECT_EQ(d, Sound()) << "a tent paid 105 of 100 is what a last step leaves: kept";

    // Its position is the infinite marker, which onGround would refuse. No line may come out, so
    // the marker has to be recognised as "not recorded" before the ground is asked about.
    saveData none;  // a save made in a level without a player
    EXPECT_THAT(SaveChecks::Apply(none, Level()).lines, ::testing::IsEmpty());
    EXPECT_EQ(none, saveData());
}

TEST(SaveChecksTest, WithoutATrainTheWalletsGemsAreLeftAsTheyAre) {
    // A level with no player has no carts to hold gems: nothing says the wallet is wrong.
    SaveChecks::Limits noPlayer = Level();
    // Turns off the rule that the carts decide the wallet's gems. The carts below sum to 0 against
    // a wallet of 3, a mismatch that is corrected elsewhere in these tests.
    noPlayer.gemsInCarts = false;
    saveData d = Sound();
    d.carts.clear();
    // Taken after the carts are cleared, as the record no longer equals Sound().
    const saveData before = d;
    EXPECT_THAT(SaveChecks::Apply(d, noPlayer).lines, ::testing::IsEmpty());
    EXPECT_EQ(d, before);
}

}  // namespace
}  // namespace game
