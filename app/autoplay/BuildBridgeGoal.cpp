#include "app/autoplay/BuildBridgeGoal.h"

namespace app::autoplay {

namespace {
// The whole price, gems and coins, is carried.
bool AffordsAtOnce(const BotState& s, const FacilityView& b) {
    return s.gems >= b.profile.Outstanding(game::Resource::Type::Gem) &&
           s.coins >= b.profile.Outstanding(game::Resource::Type::Coin);
}

bool Affordable(const BotState& s, const FacilityView& b) {
    // A simple bridge takes its whole price in one go; the others take what is carried.
    if (b.AllAtOnce()) return AffordsAtOnce(s, b);
    return Judge::SpendGemsNow(s, b.Outstanding());
}
}  // namespace

bool BuildBridgeGoal::Wants(const BotState& s) const {
    const int i = Judge::BridgeNeeded(s);
    return i >= 0 && Affordable(s, s.facilities[i]);
}

Target BuildBridgeGoal::Pick(const BotState& s) const {
    return At(s, Judge::BridgeNeeded(s));
}

bool BuildBridgeGoal::KeepOn(const BotState& s, const Target& t) const {
    const FacilityView* b = Find(s, t.facility);
    if (!b || b->Built()) return false;
    if (b->AllAtOnce()) return AffordsAtOnce(s, *b);
    return s.gems > 0;
}

}  // namespace app::autoplay
