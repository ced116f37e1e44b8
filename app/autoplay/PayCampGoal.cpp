/*
 * Sends the bot to the nearest portal once its coins cover the whole remaining price, and keeps it
 * there while payment can continue.
 */
#include "app/autoplay/PayCampGoal.h"

namespace app::autoplay {

namespace {
int CampIndex(const BotState& s) {
    return s.Nearest([](const FacilityView& f) { return f.Is(FacilityView::Role::Portal); });
}
}  // namespace

bool PayCampGoal::Wants(const BotState& s) const {
    const int i = CampIndex(s);
    if (i < 0 || s.portalOpen) return false;
    const FacilityView& camp = s.facilities[i];
    return camp.Outstanding() > 0 && s.coins >= camp.Outstanding() && Judge::CanReach(s, camp);
}

Target PayCampGoal::Pick(const BotState& s) const {
    return At(s, CampIndex(s));
}

// Looser than Wants: with 30 outstanding, 10 coins would not start a payment but do continue one.
bool PayCampGoal::KeepOn(const BotState& s, const Target& t) const {
    const FacilityView* camp = Find(s, t.facility);
    return camp && !s.portalOpen && camp->Outstanding() > 0 && s.coins > 0;
}

}  // namespace app::autoplay
