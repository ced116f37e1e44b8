#include "game/ui/GuidePlan.h"

#include "game/levels/LevelView.h"

namespace game {

namespace {

using Step = GuidePlan::Step;
using Place = GuideState::Place;
using Role = FacilityProfile::Role;

// A bridge this much farther from the camp than the player still counts as on the way (the
// player may stand a little past its entry).
constexpr float kBridgeSlack = 4.0f;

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
        const engine::Vec3 d = p.area - s.player;
        const float dist = d.x * d.x + d.z * d.z;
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

int GuidePlan::WorthBuying(const std::vector<int>& costs, int coins, int campOutstanding) {
    int best = -1;
    for (int i = 0; i < int(costs.size()); ++i) {
        const int c = costs[size_t(i)];
        if (c < 0 || c > coins) continue;
        if (coins - c < campOutstanding && 4 * c > campOutstanding) continue;
        if (best < 0 || c < costs[size_t(best)]) best = i;
    }
    return best;
}

bool GuidePlan::StillWorth(const GuideState& s, Step step, int i) {
    if (step == Step::EnterPortal) return s.portalOpen;
    if (i < 0 || i >= int(s.places.size())) return false;
    const Place& p = s.places[size_t(i)];
    if (!p.profile.answering) return false;
    switch (step) {
        case Step::Mine:
            return !s.full && Mineable(s, p);
        case Step::Trade:
            return s.gems >= s.tradeIn;
        case Step::PayIgloo:
            return !p.profile.done && s.gems > 0;
        case Step::BuildBridge:
            return !p.profile.done &&
                   (p.profile.takes == Resource::Type::Coin ? s.coins : s.gems) > 0;
        case Step::PayCamp:
            return !p.profile.done && s.coins > 0;
        case Step::BuyUpgrade:
            return s.upgradeCost >= 0;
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
    else if (s.gems > 0 && bridgeTakes)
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
