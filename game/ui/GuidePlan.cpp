#include "game/ui/GuidePlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/levels/LevelView.h"

namespace game {

namespace {

using Step = GuidePlan::Step;
using Place = GuideState::Place;
using Role = FacilityProfile::Role;

// A bridge this much farther from the camp than the player still counts as on the way (the
// player may stand a little past its entry).
constexpr float kBridgeSlack = 4.0f;
// The reckoning of the time left: a crystal's shrink and grow-back besides its recycle time;
// the seconds a trip takes besides its walk (turning, stepping in, the first step of a payment);
// the walk when the level has no ship or crystal to measure it by.
constexpr double kGrowBack = 2.0;
constexpr double kTripOverhead = 2.0;
constexpr float kTypicalWalk = 12.0f;

bool Mineable(const GuideState&, const Place& p) {
    return p.reachable && p.profile.role == Role::Mine && p.completed && !p.abandoned &&
           p.remain > 0;
}

bool Regrowing(const GuideState&, const Place& p) {
    return p.reachable && p.profile.role == Role::Mine && p.abandoned;
}

bool Ship(const GuideState&, const Place& p) {
    return p.reachable && p.profile.role == Role::Exchange;
}

bool OpenBridge(const GuideState&, const Place& p) {
    return p.reachable && p.profile.IsBridge() && !p.profile.done;
}

// A bridge paid in one go needs all of its price at once; the others take what there is.
bool Affords(const GuideState& s, const Place& p) {
    if (p.profile.payment == FacilityProfile::Payment::Stepwise)
        return s.gems > 0 || p.profile.takes == Resource::Type::Coin;
    return s.gems >= p.profile.Outstanding(Resource::Type::Gem) &&
           s.coins >= p.profile.Outstanding(Resource::Type::Coin);
}

}  // namespace

int GuidePlan::Nearest(const GuideState& s, bool (*accept)(const GuideState&, const Place&)) {
    int best = -1;
    float bestD = 0;
    for (int i = 0; i < int(s.places.size()); ++i) {
        const Place& p = s.places[size_t(i)];
        if (!accept(s, p)) continue;
        // Height is left out, and squared distances sort like real ones, so no root is needed.
        const engine::Vec3 d = p.area - s.player;
        const float dist = d.x * d.x + d.z * d.z;
        // The strict comparison gives a tie to the lower index, which keeps the result stable for
        // equal distances.
        if (best < 0 || dist < bestD) best = i, bestD = dist;
    }
    return best;
}

int GuidePlan::Camp(const GuideState& s) {
    for (int i = 0; i < int(s.places.size()); ++i)
        if (s.places[size_t(i)].profile.role == Role::Portal) return i;
    return -1;
}

int GuidePlan::Igloo(const GuideState& s) {
    for (int i = 0; i < int(s.places.size()); ++i)
        if (s.places[size_t(i)].profile.role == Role::Shop) return i;
    return -1;
}

int GuidePlan::NeededBridge(const GuideState& s) {
    const int camp = Camp(s);
    if (camp < 0 || s.places[size_t(camp)].reachable || s.places[size_t(camp)].profile.done)
        return -1;
    // The open bridge nearest the camp leads toward it; one that lies farther from the camp
    // than the player (a bridge to an islet off the way) does not. Measured from the camp, not
    // from the player, so walking about never swaps the choice: two bridges about as near the
    // player made the marker flip between them.
    const engine::Vec3 at = s.places[size_t(camp)].area;
    auto fromCamp = [&](const engine::Vec3& v) { return LevelView::Flat(v, at); };
    const float player = fromCamp(s.player);
    int best = -1;
    float bestD = 0;
    for (int i = 0; i < int(s.places.size()); ++i) {
        const Place& p = s.places[size_t(i)];
        const float d = fromCamp(p.area);
        if (!OpenBridge(s, p) || d > player + kBridgeSlack) continue;
        if (best < 0 || d < bestD) best = i, bestD = d;
    }
    return best;
}

double GuidePlan::SecondsLeft(const GuideState& s, int upgrade, bool whole) {
    const int cost = upgrade >= 0 ? s.upgradeCosts[size_t(upgrade)] : 0;
    if (cost < 0) return std::numeric_limits<double>::infinity();
    // What is still to pay, in gems and in coins (for a whole level: every price, and the
    // upgrade paid for before it begins).
    int gemsOwed = 0, coinsOwed = whole ? 0 : cost - s.coins;
    for (const Place& p : s.places) {
        const Role r = p.profile.role;
        if (r != Role::Shop && r != Role::Portal && !p.profile.IsBridge()) continue;
        FacilityProfile all = p.profile;
        if (whole) all.paid = 0, all.done = false;
        gemsOwed += all.Outstanding(Resource::Type::Gem);
        coinsOwed += all.Outstanding(Resource::Type::Coin);
    }
    // The ship's terms, as the exchange-rate upgrade would leave them: a gem fewer to give,
    // or (at one gem) a coin more to get.
    int tradeIn = std::max(1, s.tradeIn), tradeOut = std::max(1, s.tradeOut);
    if (upgrade == kPrice) (tradeIn > 1 ? tradeIn -= 1 : tradeOut += 1);
    const int exchanges = coinsOwed > 0 ? (coinsOwed + tradeOut - 1) / tradeOut : 0;
    const double gems = std::max(0, gemsOwed + exchanges * tradeIn - (whole ? 0 : s.gems));
    const double speed = s.mineSpeed + (upgrade == kSpeed ? 0.1 : 0.0);

    // The crystals' pace: as fast as the best one is mined, as far as they all grow back.
    double fastest = 0, supply = 0;
    const Place* ship = nullptr;
    for (const Place& p : s.places) {
        if (p.profile.role == Role::Exchange && p.reachable) ship = &p;
        if (p.profile.role != Role::Mine || !p.reachable || p.capacity <= 0) continue;
        const int yield = p.yield + (upgrade == kStrength ? p.yieldPerStrength : 0);
        const double rate = yield * speed / std::max(0.001f, p.interval);
        if (rate <= 0) continue;
        fastest = std::max(fastest, rate);
        supply += p.capacity / (p.capacity / rate + p.recycle + kGrowBack);
    }
    const double pace = std::min(fastest, supply);
    if (pace <= 0) return 0;  // nothing to mine: nothing an upgrade could speed up

    // A trip: there and back between a crystal and the ship (or the player's place).
    const engine::Vec3 from = ship ? ship->area : s.player;
    float walk = -1;
    for (const Place& p : s.places)
        if (p.profile.role == Role::Mine && p.reachable) {
            const float d = LevelView::Flat(p.area, from);
            if (walk < 0 || d < walk) walk = d;
        }
    if (walk <= 0) walk = kTypicalWalk;
    const double trip = 2.0 * walk / std::max(0.1f, s.walkSpeed) + kTripOverhead;

    const int load = (s.cartCapacity + (upgrade == kCapacity ? 1 : 0)) *
                     (s.maxCart + (upgrade == kCount ? 1 : 0));
    const double trips = std::ceil(gems / std::max(1, load));
    const double trading = ship ? exchanges * ship->interval / speed : 0;
    return gems / pace + trips * trip + trading;
}

GuidePlan::UpgradePick GuidePlan::PickUpgrade(const GuideState& s) {
    const int igloo = Igloo(s);
    if (igloo < 0) return {};
    const Place& shop = s.places[size_t(igloo)];
    if (!shop.reachable || !shop.profile.done) return {};
    // What it saves in what is left of this level, and (it stays with the player) in the
    // levels after, each reckoned as this one played from its start.
    const double now = SecondsLeft(s), whole = SecondsLeft(s, -1, true);
    int best = -1;
    double bestSaves = 0;
    for (int i = 0; i < kUpgrades; ++i) {
        if (s.upgradeCosts[size_t(i)] < 0) continue;
        const double saves = now - SecondsLeft(s, i) +
                             kLevelsAhead * (whole - SecondsLeft(s, i, true)) - kShopDetour;
        if (saves >= kWorthSeconds && (best < 0 || saves > bestSaves)) best = i, bestSaves = saves;
    }
    // The best one only: a lesser one the coins cover now would put the better one off.
    if (best < 0) return {};
    if (s.upgradeCosts[size_t(best)] <= s.coins) return {best, false};
    return {-1, true};
}

bool GuidePlan::StillWorth(const GuideState& s, Step step, int i) {
    if (step == Step::EnterPortal) return s.portalOpen;
    if (i < 0 || i >= int(s.places.size())) return false;
    // A trip goes on to its end, wherever the player is on the way: a crystal until the carts
    // are full (or it is spent), what is carried until it is handed over, an upgrade while it
    // is still worth buying. A place no way leads to ends it.
    const Place& p = s.places[size_t(i)];
    if (!p.reachable) return false;
    switch (step) {
        case Step::Mine:
            return !s.full && Mineable(s, p);
        case Step::Trade:
            return s.gems >= s.tradeIn && s.gems > 0;
        case Step::PayIgloo:
            return !p.profile.done && s.gems > 0;
        case Step::BuildBridge:
            return !p.profile.done && Affords(s, p) &&
                   (p.profile.takes == Resource::Type::Coin ? s.coins : s.gems) > 0;
        case Step::PayCamp:
            return !p.profile.done && s.coins > 0;
        case Step::BuyUpgrade:
            return s.upgradeCost >= 0 && p.profile.done;
        default:
            return false;
    }
}

GuidePlan::Choice GuidePlan::Choose(const GuideState& s, Step currentStep) {
    if (s.portalOpen && s.portalReachable) return {Step::EnterPortal, -1};
    if (StillWorth(s, currentStep, s.current)) return {currentStep, s.current};

    const int igloo = Igloo(s);
    const Place* ig = igloo >= 0 ? &s.places[size_t(igloo)] : nullptr;
    const bool building = ig && ig->reachable && !ig->profile.done;
    const int camp = Camp(s);
    const Place* cp = camp >= 0 ? &s.places[size_t(camp)] : nullptr;
    const bool campOpen = cp && cp->reachable && !cp->profile.done;
    const int bridge = NeededBridge(s);
    const bool bridgeTakes = bridge >= 0 && Affords(s, s.places[size_t(bridge)]);
    const int ship = Nearest(s, Ship);

    Choice c;
    if (s.full && building)
        c = {Step::PayIgloo, igloo};
    else if (s.full && s.wantCoins && ship >= 0)
        c = {Step::Trade, ship};
    else if (s.full && bridgeTakes)
        c = {Step::BuildBridge, bridge};
    else if (s.full && ship >= 0)
        c = {Step::Trade, ship};
    else if (campOpen && s.coins >= cp->profile.Outstanding())
        c = {Step::PayCamp, camp};
    else if (s.upgradeCost >= 0 && ig && ig->reachable && ig->profile.done)
        c = {Step::BuyUpgrade, igloo};
    else if (building && s.gems >= ig->profile.Outstanding())
        c = {Step::PayIgloo, igloo};
    else if (bridgeTakes && s.gems >= s.places[size_t(bridge)].profile.Outstanding())
        c = {Step::BuildBridge, bridge};
    else if (const int crystal = Nearest(s, Mineable); !s.full && crystal >= 0)
        c = {Step::Mine, crystal};
    else if (s.gems > 0 && building)
        c = {Step::PayIgloo, igloo};
    else if (s.gems > 0 && bridgeTakes && !(s.wantCoins && s.gems >= s.tradeIn && ship >= 0))
        c = {Step::BuildBridge, bridge};
    else if (s.gems >= s.tradeIn && s.gems > 0 && ship >= 0)
        c = {Step::Trade, ship};
    else if (campOpen && s.coins > 0)
        c = {Step::PayCamp, camp};
    else if (const int regrowing = Nearest(s, Regrowing); regrowing >= 0)
        c = {Step::Wait, regrowing};

    // Keep to the place already chosen for the same step (two crystals about as near).
    if (c.step == currentStep && s.current >= 0 && c.place != s.current &&
        s.current < int(s.places.size())) {
        const Place& p = s.places[size_t(s.current)];
        const bool same = (c.step == Step::Mine && Mineable(s, p)) ||
                          (c.step == Step::Wait && Regrowing(s, p)) ||
                          (c.step == Step::Trade && Ship(s, p));
        if (same) c.place = s.current;
    }
    return c;
}

// The switch has no default, so a compiler can warn when a new step lacks a name.
const char* GuidePlan::Name(Step step) {
    switch (step) {
        case Step::Mine:
            return "Mine";
        case Step::Trade:
            return "Trade";
        case Step::PayIgloo:
            return "PayIgloo";
        case Step::BuyUpgrade:
            return "BuyUpgrade";
        case Step::BuildBridge:
            return "BuildBridge";
        case Step::PayCamp:
            return "PayCamp";
        case Step::EnterPortal:
            return "EnterPortal";
        case Step::Wait:
            return "Wait";
        case Step::None:
            break;
    }
    return "None";
}

// The portal and waiting lines ignore `there`. The views point at string literals, so callers may
// keep them.
std::string_view GuidePlan::Hint(Step step, bool there) {
    switch (step) {
        case Step::Mine:
            return there ? "Mining: stay on the ring until your carts are full"
                         : "Stand on the ring by the crystal to mine it";
        case Step::Trade:
            return there ? "Trading: stay while the ship buys your gems"
                         : "Take your gems to the ship to trade them for coins";
        case Step::PayIgloo:
            return there ? "Building: stay while your gems go into the igloo"
                         : "Bring your gems to the igloo to build it";
        case Step::BuyUpgrade:
            return there ? "Tap the ringed button to buy that upgrade"
                         : "Walk into the igloo to buy an upgrade";
        case Step::BuildBridge:
            return there ? "Building: stay while your gems go into the bridge"
                         : "Bring your gems to the bridge to build it";
        case Step::PayCamp:
            return there ? "Paying: stay until the portal opens"
                         : "Bring your coins to the camp to open the portal";
        case Step::EnterPortal:
            return "The portal is open: walk in";
        case Step::Wait:
            return "The crystal grows back in a moment";
        case Step::None:
            break;
    }
    return "";
}

std::string_view GuidePlan::StepOutHint() {
    return "Step off the ring and back on";
}

}  // namespace game
