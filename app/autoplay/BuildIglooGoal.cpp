#include "app/autoplay/BuildIglooGoal.h"

namespace app::autoplay {

namespace {
int IglooIndex(const BotState& s) {
    return s.Nearest(
        [](const FacilityView& f) { return f.Is(FacilityView::Role::Shop) && !f.Built(); });
}
}  // namespace

bool BuildIglooGoal::Wants(const BotState& s) const {
    const int i = IglooIndex(s);
    if (i < 0 || !Judge::CanReach(s, s.facilities[i])) return false;
    // Trade first when a ship takes gems: a shop without coins to spend can wait.
    const bool coinsComing = s.coins > 0 || s.tradeIn <= 0;
    return coinsComing && Judge::SpendGemsNow(s, s.facilities[i].Outstanding());
}

Target BuildIglooGoal::Pick(const BotState& s) const {
    return At(s, IglooIndex(s));
}

bool BuildIglooGoal::KeepOn(const BotState& s, const Target& t) const {
    const FacilityView* igloo = Find(s, t.facility);
    return igloo && !igloo->Built() && s.gems > 0;
}

}  // namespace app::autoplay
