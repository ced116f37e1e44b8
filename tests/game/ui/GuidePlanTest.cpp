// GuidePlan: the next useful thing, from made-up states of a small level (a crystal, the ship,
// the igloo, a bridge and the camp beyond it).
#include "game/ui/GuidePlan.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

using Step = GuidePlan::Step;
using Role = FacilityProfile::Role;
using Payment = FacilityProfile::Payment;
using Place = GuideState::Place;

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

TEST(GuidePlanTest, WhatThePlayerIsBusyWithGoesOnWhileItPaysOff) {
    GuideState s = Level();
    s.full = true;
    s.gems = 3;
    s.places[kIgloo].profile.done = true;
    s.current = kShip;
    s.places[kShip].profile.answering = true;
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Trade, kShip}));
    s.full = false;  // the first exchange made room: still gems for another
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Trade, kShip}));
    s.gems = 1;  // too few for an exchange: back to mining
    EXPECT_EQ(Choose(s, Step::Trade), (GuidePlan::Choice{Step::Mine, kCrystal}));

    // Two crystals about as near: the one chosen stays chosen.
    GuideState t = Level();
    t.places[kFarCrystal].area = {-5.1f, 0, 0};
    t.current = kFarCrystal;
    EXPECT_EQ(Choose(t, Step::Mine), (GuidePlan::Choice{Step::Mine, kFarCrystal}));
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

TEST(GuidePlanTest, UpgradesAreWorthBuyingWhileTheCampStaysInReach) {
    const std::vector<int> costs = {1, 2, 3, 3, 20};
    EXPECT_EQ(GuidePlan::WorthBuying(costs, 0, 45), -1);
    EXPECT_EQ(GuidePlan::WorthBuying(costs, 2, 45), 0) << "the cheapest";
    EXPECT_EQ(GuidePlan::WorthBuying({-1, 2, 3, 3, 20}, 2, 45), 1) << "at its maximum: the next";
    EXPECT_EQ(GuidePlan::WorthBuying({20}, 30, 45), -1) << "20 of 30 coins would put the camp off";
    EXPECT_EQ(GuidePlan::WorthBuying({20}, 70, 45), 0) << "what is left still pays the camp";
    EXPECT_EQ(GuidePlan::WorthBuying({20}, 20, 0), 0) << "no camp to pay";
}

}  // namespace
}  // namespace game::test
