/*
 * Backs the goals with lookups and shared judgements, worked out from the BotState passed in with
 * nothing kept between calls. Facility indices refer to that state's own list, and -1 means no
 * choice. At turns an index into a Target holding the path, so Find can locate the same facility
 * in a later state.
 */
#include "app/autoplay/Goal.h"

namespace app::autoplay {

using Role = FacilityView::Role;
using Status = FacilityView::Status;

const FacilityView* Goal::Find(const BotState& s, const std::string& path) {
    for (const FacilityView& f : s.facilities)
        if (f.path == path) return &f;
    return nullptr;
}

Target Goal::At(const BotState& s, int i) {
    Target t;
    if (i < 0) return t;
    t.facility = s.facilities[i].path;
    t.point = s.facilities[i].area;
    return t;
}

bool Judge::CanReach(const BotState& s, const FacilityView& f) {
    if (f.avoided) return false;
    if (f.reachable) return true;
    // Only an unfinished bridge that can itself be reached counts against the facility; one beyond
    // reach leaves the answer at true.
    for (const FacilityView& b : s.facilities)
        if (b.IsBridge() && !b.Built() && b.reachable) return false;
    return true;
}

bool Judge::CanMineNow(const BotState& s) {
    for (const FacilityView& f : s.facilities)
        if (f.Is(Role::Mine) && f.status == Status::Completed && CanReach(s, f)) return true;
    return false;
}

bool Judge::SpendGemsNow(const BotState& s, int needed) {
    if (s.gems <= 0) return false;
    return s.cartsFull || s.gems >= needed || !CanMineNow(s);
}

int Judge::UpgradeWorthBuying(const BotState& s) {
    if (!s.hasUpgrades) return -1;
    const FacilityView* camp = s.First(Role::Portal);
    const int campNeed = camp && !s.portalOpen ? camp->Outstanding() : 0;
    int best = -1;
    for (int i = 0; i < BotState::kUpgrades; ++i) {
        const UpgradeView& u = s.upgrades[i];
        if (u.atMax || u.cost <= 0 || u.cost > s.coins) continue;
        // With campNeed 100 and 130 coins, a cost of 30 passes as surplus (100 left) and 33 as
        // small (99 <= 100), but 40 fails both (90 left, 120 > 100). With campNeed 0, whatever is
        // affordable passes as surplus.
        const bool surplus = s.coins - u.cost >= campNeed;
        const bool small = u.cost * 3 <= campNeed;
        if (!surplus && !small) continue;
        // The strict comparison leaves the lower index in place when two costs are equal.
        if (best < 0 || u.cost < s.upgrades[best].cost) best = i;
    }
    return best;
}

int Judge::BridgeNeeded(const BotState& s) {
    // The shop comes first: the way to the camp is only wanted once the igloo is built, and
    // far crystals only once none near can be mined.
    const FacilityView* igloo = s.First(Role::Shop);
    const bool shopReady = !igloo || igloo->Built() || !igloo->reachable;
    bool outOfReach = s.blocked;
    for (const FacilityView& f : s.facilities) {
        if (f.IsBridge() || f.reachable) continue;
        if (f.Is(Role::Portal) && !shopReady) continue;
        if (f.Is(Role::Mine) && CanMineNow(s)) continue;
        outOfReach = true;
    }
    if (!outOfReach) return -1;
    return s.Nearest(
        [](const FacilityView& f) { return f.IsBridge() && !f.Built() && f.reachable; });
}

}  // namespace app::autoplay
