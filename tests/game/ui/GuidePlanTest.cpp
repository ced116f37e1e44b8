// GuidePlan: the next useful thing, from made-up states of a small level (a crystal, the ship,
// the igloo, a bridge and the camp beyond it).
#include "game/ui/GuidePlan.h"

#include <gtest/gtest.h>

namespace game {
void PrintTo(const GuidePlan::UpgradePick& p, std::ostream* os) {
    *os << "{" << p.affordable << ", " << (p.wantCoins ? "wanting coins" : "not wanting") << "}";
}
}  // namespace game

namespace game::test {
namespace {

using Step = GuidePlan::Step;
using Role = FacilityProfile::Role;
using Payment = FacilityProfile::Payment;
using Place = GuideState::Place;

// Feeds hand-made states to GuidePlan and checks which step it picks and at which place. Each
// state starts from Level(), a test changes a few fields, and the answer is a step together with
// an index into places, so the enum has to keep the order in which Level() fills that list. The
// step already under way is an input as well, which lets the tests check when it is kept and when
// it is dropped. WorthBuying is checked apart, on plain numbers.
enum Index { kCrystal, kFarCrystal, kShip, kIgloo, kBridge, kCamp };

Place Make(Role role, engine::Vec3 at, int total = 0, Resource::Type takes = Resource::Type::Gem,
           Payment payment = Payment::Stepwise) {
    Place p;
    p.profile.role = role;
    p.profile.payment = payment;
    p.profile.total = total;
    p.profile.takes = takes;
    p.area = at;
    p.remain = 10;
    return p;
}

// The player at the origin; the near crystal 5 away, the far one 20.
GuideState Level() {
    GuideState s;
    s.places = {Make(Role::Mine, {5, 0, 0}),
                Make(Role::Mine, {20, 0, 0}),
                Make(Role::Exchange, {-10, 0, 0}),
                Make(Role::Shop, {0, 0, 8}, 10),
                Make(Role::Bridge, {0, 0, 15}, 12),
                Make(Role::Portal, {0, 0, 30}, 45, Resource::Type::Coin)};
    s.places[kCamp].profile.paid = 0;
    s.tradeIn = 2;
    return s;
}

// None means no step is under way. A test of staying with a step passes it here and also sets
// s.current to its place.
GuidePlan::Choice Choose(const GuideState& s, Step current = Step::None) {
    return GuidePlan::Choose(s, current);
}

TEST(GuidePlanTest, TheLevelsLoopStepByStep) {
    struct Case {
        const char* what;
        void (*change)(GuideState&);
        GuidePlan::Choice want;
    };
    const Case cases[] = {
        {"nothing carried: mine the nearest crystal", [](GuideState&) {}, {Step::Mine, kCrystal}},
        {"carts full, igloo unbuilt: pay the igloo",
         [](GuideState& s) { s.full = true, s.gems = 3; },
         {Step::PayIgloo, kIgloo}},
        {"carts full, igloo built: trade",
         [](GuideState& s) { s.full = true, s.gems = 3, s.places[kIgloo].profile.done = true; },
         {Step::Trade, kShip}},
        {"enough coins for the camp: pay it",
         [](GuideState& s) { s.coins = 45, s.places[kIgloo].profile.done = true; },
         {Step::PayCamp, kCamp}},
        {"an upgrade worth buying: the igloo",
         [](GuideState& s) {
             s.coins = 3, s.upgradeCost = 3, s.places[kIgloo].profile.done = true;
         },
         {Step::BuyUpgrade, kIgloo}},
        {"the camp beyond an unbuilt bridge: full carts build it",
         [](GuideState& s) {
             s.full = true, s.gems = 3, s.places[kIgloo].profile.done = true,
             s.places[kCamp].reachable = false;
         },
         {Step::BuildBridge, kBridge}},
        {"full carts, an upgrade worth having needs coins: the ship before the bridge",
         [](GuideState& s) {
             s.full = true, s.gems = 3, s.places[kIgloo].profile.done = true,
             s.places[kCamp].reachable = false, s.wantCoins = true;
         },
         {Step::Trade, kShip}},
        {"a bridge the camp does not need is left alone",
         [](GuideState& s) { s.full = true, s.gems = 3, s.places[kIgloo].profile.done = true; },
         {Step::Trade, kShip}},
        {"the near crystal exhausted: the far one",
         [](GuideState& s) {
             s.places[kCrystal].abandoned = true, s.places[kCrystal].completed = false;
         },
         {Step::Mine, kFarCrystal}},
        {"every crystal growing back, gems carried: pay the igloo with them",
         [](GuideState& s) {
             for (int i : {kCrystal, kFarCrystal})
                 s.places[i].abandoned = true, s.places[i].completed = false;
             s.gems = 1;
         },
         {Step::PayIgloo, kIgloo}},
        {"every crystal growing back, nothing carried: wait by the nearest",
         [](GuideState& s) {
             for (int i : {kCrystal, kFarCrystal})
                 s.places[i].abandoned = true, s.places[i].completed = false;
         },
         {Step::Wait, kCrystal}},
        {"no way to the near crystal: the far one",
         [](GuideState& s) { s.places[kCrystal].reachable = false; },
         {Step::Mine, kFarCrystal}},
        {"the portal open: walk in",
         [](GuideState& s) { s.portalOpen = true, s.full = true; },
         {Step::EnterPortal, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuideState s = Level();
        c.change(s);
        EXPECT_EQ(Choose(s), c.want)
            << GuidePlan::Name(Choose(s).step) << " at " << Choose(s).place;
    }
}

TEST(GuidePlanTest, ATripGoesOnToItsEndWhereverThePlayerIsOnTheWay) {
    GuideState s = Level();
    s.places[kIgloo].profile.done = true;
    s.gems = 3;
    s.current = kShip;  // walking there: the ship does not answer yet
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Trade, kShip}))
        << "gems carried for the ship stay its, though a crystal could be mined";
    s.places[kShip].profile.answering = true;
    s.full = false;  // the first exchange made room: still gems for another
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Trade, kShip}));
    s.gems = 1;  // too few for an exchange: back to mining
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Mine, kCrystal}));

    // Gems on their way to the igloo under construction stay on their way.
    GuideState t = Level();
    t.gems = 2;
    t.current = kIgloo;
    EXPECT_EQ(Choose(t, Step::PayIgloo), (GuidePlan::Choice{Step::PayIgloo, kIgloo}));
    t.places[kIgloo].reachable = false;  // no way there any more: the trip ends
    EXPECT_EQ(Choose(t, Step::PayIgloo), (GuidePlan::Choice{Step::Mine, kCrystal}));

    // A crystal chosen stays chosen while the carts fill, though another is as near.
    GuideState m = Level();
    m.places[kFarCrystal].area = {-4.9f, 0, 0};
    m.current = kCrystal;
    m.gems = 1;
    EXPECT_EQ(Choose(m, Step::Mine), (GuidePlan::Choice{Step::Mine, kCrystal}));
    m.places[kCrystal].remain = 0;  // spent: the other one
    EXPECT_EQ(Choose(m, Step::Mine), (GuidePlan::Choice{Step::Mine, kFarCrystal}));
    m.full = true;  // full: the trip is over
    EXPECT_EQ(Choose(m, Step::Mine).step, Step::PayIgloo);
}

TEST(GuidePlanTest, TheBridgeTowardTheCampIsTheOneToBuildWhereverThePlayerStands) {
    // A second open bridge off the way (to an islet), nearer the player than the camp's one:
    // walking about between the two must never swap them (the marker flipped every frame).
    GuideState s = Level();
    s.full = true;
    s.gems = 3;
    s.places[kIgloo].profile.done = true;
    s.places[kCamp].reachable = false;
    s.places.push_back(Make(Role::Bridge, {12, 0, -2}, 2, Resource::Type::Gem, Payment::AllAtOnce));
    for (const engine::Vec3 at :
         {engine::Vec3(0), engine::Vec3(11, 0, -2), engine::Vec3(6, 0, 6)}) {
        s.player = at;
        EXPECT_EQ(Choose(s), (GuidePlan::Choice{Step::BuildBridge, kBridge}))
            << "player at " << at.x << ", " << at.z;
    }
    // Past the camp's bridge (the way beyond not yet known), the islet's is still off the way.
    s.places[kBridge].profile.done = true;
    s.player = {0, 0, 18};
    EXPECT_EQ(Choose(s), (GuidePlan::Choice{Step::Trade, kShip}));
}

// Level1 once its igloo is built: one crystal, the ship (2 gems for 3 coins), both bridges and
// the camp (45 coins) to pay, a train of three carts of one gem.
GuideState AfterTheIgloo() {
    GuideState s = Level();
    s.places.erase(s.places.begin() + kFarCrystal);  // one crystal near the ship
    s.places[kIgloo - 1].profile.done = true;
    s.places[kBridge - 1].profile.total = 28;
    s.tradeIn = 2;
    s.tradeOut = 3;
    s.upgradeCosts = {1, 2, 3, 3, 20};
    return s;
}

TEST(GuidePlanTest, AnUpgradeIsRungOnlyWhenItIsAffordableAndWorthIt) {
    using Pick = GuidePlan::UpgradePick;
    GuideState s = AfterTheIgloo();
    EXPECT_EQ(GuidePlan::PickUpgrade(s), (Pick{-1, true}))
        << "no coins: the next full carts go to the ship for one";
    for (int coins : {1, 2}) {
        s.coins = coins;
        EXPECT_EQ(GuidePlan::PickUpgrade(s), (Pick{-1, true}))
            << coins
            << " coins: not the cheapest (mine speed 1 -> 1.1) while a better one is "
               "saved for";
    }
    s.coins = 3;
    const Pick three = GuidePlan::PickUpgrade(s);
    EXPECT_TRUE(three.affordable == GuidePlan::kCapacity || three.affordable == GuidePlan::kCount)
        << "a bigger train saves trips; got " << three.affordable;
    EXPECT_FALSE(three.wantCoins);

    // By the reckoning a bigger train or a harder pick saves time; mine speed, held back by
    // how fast the one crystal grows back, saves less than the others.
    const double now = GuidePlan::SecondsLeft(s);
    const double speed = GuidePlan::SecondsLeft(s, GuidePlan::kSpeed);
    for (int u : {GuidePlan::kStrength, GuidePlan::kCapacity, GuidePlan::kCount}) {
        EXPECT_LT(GuidePlan::SecondsLeft(s, u), now) << "upgrade " << u;
        EXPECT_LT(GuidePlan::SecondsLeft(s, u), speed) << "upgrade " << u;
    }

    // Nothing to mine, no built igloo, every upgrade at its maximum: nothing is offered.
    GuideState bare = AfterTheIgloo();
    bare.coins = 50;
    bare.places[kCrystal].reachable = false;
    EXPECT_EQ(GuidePlan::SecondsLeft(bare), 0) << "no crystal: nothing to reckon by";
    EXPECT_EQ(GuidePlan::PickUpgrade(bare), (Pick{-1, false}));
    GuideState unbuilt = AfterTheIgloo();
    unbuilt.coins = 50;
    unbuilt.places[kIgloo - 1].profile.done = false;
    EXPECT_EQ(GuidePlan::PickUpgrade(unbuilt), (Pick{-1, false}));
    GuideState maxed = AfterTheIgloo();
    maxed.coins = 50;
    maxed.upgradeCosts = {-1, -1, -1, -1, -1};
    EXPECT_EQ(GuidePlan::PickUpgrade(maxed), (Pick{-1, false}));

    // Everything paid: this level owes nothing, but an upgrade stays with the player.
    GuideState done = AfterTheIgloo();
    done.coins = 50;
    for (Place& p : done.places) p.profile.done = true;
    EXPECT_EQ(GuidePlan::SecondsLeft(done), 0);
    EXPECT_GT(GuidePlan::SecondsLeft(done, -1, true), 60) << "the level from its start";
    EXPECT_GE(GuidePlan::PickUpgrade(done).affordable, 0);
}

TEST(GuidePlanTest, TheReckoningFollowsWhatTheUpgradesChange) {
    GuideState s = AfterTheIgloo();
    s.places[kCamp - 1].profile.total = 300;  // a dear camp: mostly gems for the ship
    const double now = GuidePlan::SecondsLeft(s);
    EXPECT_LT(GuidePlan::SecondsLeft(s, GuidePlan::kPrice), now)
        << "a better rate pays for a dear camp";
    // The rate upgrade at one gem an exchange gives a coin more instead.
    s.tradeIn = 1;
    const double oneGem = GuidePlan::SecondsLeft(s);
    EXPECT_LT(GuidePlan::SecondsLeft(s, GuidePlan::kPrice), oneGem);
    // A crystal that takes long to grow back is the limit: more strength helps less than
    // a bigger train then.
    GuideState slow = AfterTheIgloo();
    slow.places[kCrystal].recycle = 60;
    const double slowNow = GuidePlan::SecondsLeft(slow);
    EXPECT_GT(slowNow, GuidePlan::SecondsLeft(AfterTheIgloo()));
    EXPECT_LT(slowNow - GuidePlan::SecondsLeft(slow, GuidePlan::kStrength),
              slowNow - GuidePlan::SecondsLeft(slow, GuidePlan::kCapacity));
}

}  // namespace
}  // namespace game::test
