// The autoplay planner's goal choice over small made-up states: which goal a state calls for,
// where it sends the player, and the clicks on the upgrade panel.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/BuyUpgradesGoal.h"
#include "app/autoplay/Planner.h"

namespace app::autoplay {
namespace {

using Role = FacilityView::Role;
using Status = FacilityView::Status;

// A facility as it describes itself: its role, paid a step at a time, nothing done yet.
FacilityView F(Role role, const std::string& path, float x, Status status = Status::Completed) {
    // Facilities lie along the x axis, so x alone sets how far apart they are. The price stays
    // unset here; callers fill in profile.total where a case depends on it.
    FacilityView f;
    f.profile.role = role;
    f.profile.payment = game::FacilityProfile::Payment::Stepwise;
    f.path = path;
    f.status = status;
    f.area = engine::Vec3(x, 0, 0);
    return f;
}

// A level one step in: crystal, ship (2 gems -> 1 coin), unbuilt igloo (6 gems), camp (30
// coins) and a brick bridge; carts of 3; upgrades at level 0 with their first costs.
BotState Level() {
    // The cases count on these numbers: 3 gems fill the carts, 2 gems make one exchange for 1
    // coin, and 1 gem is too little to trade.
    BotState s;
    s.hasPlayer = true;
    s.cartCapacity = 1;
    s.maxCart = 3;
    s.tradeIn = 2;
    s.tradeOut = 1;
    s.facilities.push_back(F(Role::Mine, "CrystalNear", 5));
    s.facilities.push_back(F(Role::Exchange, "Ship", -10));
    FacilityView igloo = F(Role::Shop, "Igloo", 8, Status::Constructing);
    igloo.profile.total = 6;
    s.facilities.push_back(igloo);
    // Unlike the igloo and the bridge, the camp keeps the default status Completed although none
    // of its 30 coins are paid, so what it still needs shows in the profile and not in the status.
    FacilityView camp = F(Role::Portal, "Camp", 30);
    camp.profile.takes = game::Resource::Type::Coin;
    camp.profile.total = 30;
    s.facilities.push_back(camp);
    FacilityView bridge = F(Role::Bridge, "Bridge", 20, Status::Constructing);
    bridge.profile.total = 10;
    s.facilities.push_back(bridge);
    s.hasUpgrades = true;
    const int costs[] = {1, 2, 3, 3, 20};
    const char* names[] = {"speed", "strength", "capacity", "count", "price"};
    for (int i = 0; i < BotState::kUpgrades; ++i) {
        s.upgrades[i].name = names[i];
        s.upgrades[i].cost = costs[i];
        s.upgrades[i].buttonPath = std::string("Igloo/Panel/") + names[i];
    }
    s.exitButtonPath = "Igloo/Panel/Exit";
    return s;
}

// The reference points into the facilities vector, so a push_back may leave it dangling; fetch it
// again after adding a facility. A misspelt path throws instead of quietly leaving the state
// unchanged.
FacilityView& Get(BotState& s, const std::string& path) {
    for (FacilityView& f : s.facilities)
        if (f.path == path) return f;
    throw std::runtime_error("no facility " + path);
}

// Sets the gem count and the full flag together, so a state can't contradict itself. Set maxCart
// or cartCapacity before calling this, as the flag is worked out once.
void Carry(BotState& s, int gems) {
    s.gems = gems;
    s.cartsFull = gems >= s.CartLimit();
}

// Status, paid sum and done flag change together, so the igloo counts as built whichever of them a
// goal reads.
void BuildIgloo(BotState& s) {
    FacilityView& igloo = Get(s, "Igloo");
    igloo.status = Status::Completed;
    igloo.profile.paid = igloo.profile.total;
    igloo.profile.done = true;
}

// setUp is a plain function pointer, so the lambdas in the table can't capture anything; each
// changes the state it is handed.
struct Case {
    const char* what;
    void (*setUp)(BotState&);
    const char* goal;    // "" for none
    const char* target;  // facility path, "portal", or "" when not checked
};

// Every case starts from a fresh Level() and states just its differences, so changing a number in
// Level() can shift many of them. Neighbouring cases often differ in one fact, which is then the
// one that decides.
const Case kCases[] = {
    {"a fresh level mines", [](BotState&) {}, "Mine", "CrystalNear"},
    {"full carts and no coins yet: trade before paying the igloo", [](BotState& s) { Carry(s, 3); },
     "Trade", "Ship"},
    {"full carts with coins coming in: pay the igloo",
     [](BotState& s) {
         // The single coin is the only difference from the case before, and it turns the same full
         // load from the ship to the igloo.
         Carry(s, 3);
         s.coins = 1;
     },
     "BuildIgloo", "Igloo"},
    {"carts not full: keep mining",
     [](BotState& s) {
         Carry(s, 2);
         s.coins = 1;
     },
     "Mine", "CrystalNear"},
    {"a cheap upgrade next to what the camp still needs is bought",
     [](BotState& s) {
         // Speed costs 1 of the 3 coins, little beside the 30 the camp still needs.
         BuildIgloo(s);
         s.coins = 3;
     },
     "BuyUpgrades", "Igloo"},
    {"an upgrade that eats the camp money is not bought",
     [](BotState& s) {
         // One upgrade at 20 would leave 5 of the 25 coins for a camp that costs 30.
         BuildIgloo(s);
         for (UpgradeView& u : s.upgrades) u.cost = 20;
         s.coins = 25;
     },
     "Mine", "CrystalNear"},
    {"coins that cover the camp go to the camp first",
     [](BotState& s) {
         // Exactly the camp's price. The cheap upgrades are affordable as well, so this fixes
         // which of the two goals comes first.
         BuildIgloo(s);
         s.coins = 30;
     },
     "PayCamp", "Camp"},
    {"surplus beyond the camp buys upgrades only after the camp is paid",
     [](BotState& s) {
         BuildIgloo(s);
         Get(s, "Camp").profile.paid = 30;
         s.coins = 5;
     },
     "BuyUpgrades", "Igloo"},
    {"an open portal wins over everything",
     [](BotState& s) {
         // Full carts and 100 coins would suit trading or paying, so the portal has to win against
         // real rivals.
         Carry(s, 3);
         s.coins = 100;
         s.portalOpen = true;
     },
     "EnterPortal", "portal"},
    {"a camp out of reach calls for the bridge",
     [](BotState& s) {
         BuildIgloo(s);
         Carry(s, 3);
         Get(s, "Camp").reachable = false;
     },
     "BuildBridge", "Bridge"},
    {"the camp out of reach waits for the igloo: trade first",
     [](BotState& s) {
         // The same as the case above except that the igloo is unbuilt, which is enough to hold
         // the bridge back.
         Carry(s, 3);
         Get(s, "Camp").reachable = false;
     },
     "Trade", "Ship"},
    {"far crystals call for the bridge once none near can be mined",
     [](BotState& s) {
         // One gem is below the exchange of 2, so trading can't compete with the bridge.
         Carry(s, 1);
         Get(s, "CrystalNear").status = Status::Abandoned;
         FacilityView far = F(Role::Mine, "CrystalFar", 40);
         far.reachable = false;
         s.facilities.push_back(far);
     },
     "BuildBridge", "Bridge"},
    {"with everything in reach no bridge is built",
     [](BotState& s) {
         BuildIgloo(s);
         Carry(s, 3);
     },
     "Trade", "Ship"},
    {"a bridge out of reach itself is not chosen",
     [](BotState& s) {
         BuildIgloo(s);
         Carry(s, 3);
         Get(s, "Camp").reachable = false;
         Get(s, "Bridge").reachable = false;
     },
     "Trade", "Ship"},
    {"a way reported blocked calls for the bridge too",
     [](BotState& s) {
         BuildIgloo(s);
         Carry(s, 3);
         // Every facility is still marked reachable; the flag alone has to bring the bridge in.
         s.blocked = true;
     },
     "BuildBridge", "Bridge"},
    {"with every bridge built the camp is tried even when the mesh finds no way",
     [](BotState& s) {
         BuildIgloo(s);
         FacilityView& b = Get(s, "Bridge");
         b.profile.paid = b.profile.total;
         b.profile.done = true;
         Get(s, "Camp").reachable = false;
         s.coins = 30;
     },
     "PayCamp", "Camp"},
    {"every crystal exhausted: trade what is carried",
     [](BotState& s) {
         Carry(s, 2);
         Get(s, "CrystalNear").status = Status::Abandoned;
     },
     "Trade", "Ship"},
    {"every crystal exhausted and too little to trade: wait at the crystal",
     [](BotState& s) {
         // The exhausted crystal remains the target, so the bot is standing there when it grows
         // back.
         Carry(s, 1);
         Get(s, "CrystalNear").status = Status::Abandoned;
     },
     "Mine", "CrystalNear"},
    {"a ready crystal further away beats an exhausted near one",
     [](BotState& s) {
         Get(s, "CrystalNear").status = Status::Abandoned;
         s.facilities.push_back(F(Role::Mine, "CrystalFar", 40));
     },
     "Mine", "CrystalFar"},
    {"full carts that one trade cannot use and nothing to build: stand still",
     [](BotState& s) {
         BuildIgloo(s);
         // An exchange of 5 gems can never be met by carts that hold 3, and full carts rule out
         // mining, so Choose returns null.
         s.tradeIn = 5;
         Carry(s, 3);
     },
     "", ""},
    {"the only crystal set aside (stuck on the way): trade the part load",
     [](BotState& s) {
         Carry(s, 2);
         // Avoided is separate from exhausted: the crystal's status is still Completed here.
         Get(s, "CrystalNear").avoided = true;
     },
     "Trade", "Ship"},
    {"a crystal set aside: mine another one",
     [](BotState& s) {
         Get(s, "CrystalNear").avoided = true;
         s.facilities.push_back(F(Role::Mine, "CrystalFar", 40));
     },
     "Mine", "CrystalFar"},
    {"a crystal set aside with too little to trade: wait for it, nothing else",
     [](BotState& s) {
         Carry(s, 1);
         // Compare the exhausted crystal with 1 gem above: that one is waited at under the Mine
         // goal, while one set aside yields no goal at all.
         Get(s, "CrystalNear").avoided = true;
     },
     "", ""},
    {"a simple bridge is only walked to when its whole price is carried",
     [](BotState& s) {
         BuildIgloo(s);
         Carry(s, 3);
         FacilityView& b = Get(s, "Bridge");
         b.profile.payment = game::FacilityProfile::Payment::AllAtOnce;
         // At 4 gems the price is beyond full carts of 3, so paid all at once it can't be met. The
         // stepwise bridge in the same situation is chosen with those 3 gems.
         b.profile.total = 4;
         Get(s, "Camp").reachable = false;
     },
     "Trade", "Ship"},
};

TEST(PlannerTest, ChoosesTheGoalEachStateCallsFor) {
    const Planner planner;
    for (const Case& c : kCases) {
        BotState s = Level();
        c.setUp(s);
        const Goal* g = planner.Choose(s);
        const std::string chosen = g ? std::string(g->Name()) : "";
        EXPECT_EQ(chosen, c.goal) << c.what;
        // An empty target means the place is not checked, and without a goal there is nothing to
        // ask for one.
        if (!g || !*c.target) continue;
        const Target t = g->Pick(s);
        EXPECT_EQ(t.portal ? std::string("portal") : t.facility, c.target) << c.what;
    }
}

TEST(PlannerTest, AGoalSetAsideIsPassedOver) {
    const Planner planner;
    BotState s = Level();
    // This state calls for BuildIgloo, as in the table, so the answer must change once that name
    // is passed as set aside.
    Carry(s, 3);
    s.coins = 1;
    const Goal* g = planner.Choose(s, {"BuildIgloo"});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Name(), "Trade");
    EXPECT_EQ(planner.Choose(s, {"BuildIgloo", "Trade", "Mine"}), nullptr);
}

TEST(PlannerTest, GoalsEndWhenTheirWorkIsDone) {
    const Planner planner;
    BotState s = Level();
    Carry(s, 3);
    const Goal* trade = planner.Choose(s);
    ASSERT_NE(trade, nullptr);
    const Target t = trade->Pick(s);
    EXPECT_TRUE(trade->KeepOn(s, t));
    Carry(s, 1);  // below one exchange
    EXPECT_FALSE(trade->KeepOn(s, t));

    BotState m = Level();
    const Goal* mine = planner.Choose(m);
    // The target is picked once and kept while the state changes below, so KeepOn is asked about
    // the crystal the bot set out for, not a newly chosen one.
    const Target c = mine->Pick(m);
    EXPECT_TRUE(mine->KeepOn(m, c));
    Carry(m, 3);
    EXPECT_FALSE(mine->KeepOn(m, c)) << "full carts end mining";
    // Empty carts take away the other reason to stop, leaving the crystal's own state to decide.
    Carry(m, 0);
    m.facilities.push_back(F(Role::Mine, "Other", 50));
    Get(m, "CrystalNear").status = Status::Abandoned;
    EXPECT_FALSE(mine->KeepOn(m, c)) << "an exhausted crystal is left when another is ready";
    EXPECT_TRUE(mine->Waiting(m, c)) << "at a crystal growing back the bot waits, not stuck";
    Get(m, "CrystalNear").status = Status::Completed;
    EXPECT_FALSE(mine->Waiting(m, c));
    EXPECT_FALSE(trade->Waiting(s, t));
}

TEST(PlannerTest, TheUpgradePanelIsClickedForWhatPaysOffThenClosed) {
    const BuyUpgradesGoal goal;
    BotState s = Level();
    BuildIgloo(s);
    s.coins = 3;
    EXPECT_EQ(goal.Click(s), "") << "nothing to click before the panel opens";
    s.panelOpen = true;
    // Strength at 2 coins is affordable too, but its button is not interactable yet.
    s.upgrades[0].interactable = true;
    EXPECT_EQ(goal.Click(s), "Igloo/Panel/speed") << "the cheapest upgrade that pays off";
    s.upgrades[0].atMax = true;
    s.upgrades[1].interactable = true;
    EXPECT_EQ(goal.Click(s), "Igloo/Panel/strength");
    // Strength now costs more than the coin left, and speed, though priced at 1, is at its
    // maximum.
    s.coins = 1;
    EXPECT_EQ(goal.Click(s), "Igloo/Panel/Exit") << "nothing affordable: close the panel";
    EXPECT_TRUE(goal.KeepOn(s, goal.Pick(s))) << "the goal lasts until the panel is closed";
    s.panelOpen = false;
    EXPECT_FALSE(goal.KeepOn(s, goal.Pick(s)));
}

}  // namespace
}  // namespace app::autoplay
