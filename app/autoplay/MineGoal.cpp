/*
 * Keeps the player at a crystal while the carts have room, with Wants and Pick both relying on
 * CrystalIndex so that they agree on the same state.
 */
#include "app/autoplay/MineGoal.h"

namespace app::autoplay {

namespace {
using Role = FacilityView::Role;
using Status = FacilityView::Status;

int CrystalIndex(const BotState& s) {
    const int ready = s.Nearest([&s](const FacilityView& f) {
        return f.Is(Role::Mine) && f.status == Status::Completed && Judge::CanReach(s, f);
    });
    if (ready >= 0) return ready;
    // Reached only when no completed crystal can be reached: an exhausted one never wins by being
    // nearer.
    return s.Nearest(
        [&s](const FacilityView& f) { return f.Is(Role::Mine) && Judge::CanReach(s, f); });
}
}  // namespace

bool MineGoal::Wants(const BotState& s) const {
    return !s.cartsFull && CrystalIndex(s) >= 0;
}

Target MineGoal::Pick(const BotState& s) const {
    return At(s, CrystalIndex(s));
}

bool MineGoal::KeepOn(const BotState& s, const Target& t) const {
    const FacilityView* c = Find(s, t.facility);
    if (!c || s.cartsFull) return false;
    // Waiting at an exhausted crystal only while no other one can be mined.
    return c->status == Status::Completed || !Judge::CanMineNow(s);
}

bool MineGoal::Waiting(const BotState& s, const Target& t) const {
    // A crystal gone from the state is not waited for; KeepOn ends the goal in that case.
    const FacilityView* c = Find(s, t.facility);
    return c && c->status != Status::Completed;
}

}  // namespace app::autoplay
