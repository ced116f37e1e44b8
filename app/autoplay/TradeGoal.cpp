/*
 * Sends the bot to the nearest completed exchange when it holds enough gems for a trade, and keeps
 * it there until fewer remain.
 */
#include "app/autoplay/TradeGoal.h"

namespace app::autoplay {

namespace {
int ShipIndex(const BotState& s) {
    return s.Nearest([](const FacilityView& f) {
        return f.Is(FacilityView::Role::Exchange) && f.status == FacilityView::Status::Completed;
    });
}
}  // namespace

bool TradeGoal::Wants(const BotState& s) const {
    const int i = ShipIndex(s);
    if (i < 0 || s.tradeIn <= 0 || s.gems < s.tradeIn || !Judge::CanReach(s, s.facilities[i]))
        return false;
    return s.cartsFull || !Judge::CanMineNow(s);
}

Target TradeGoal::Pick(const BotState& s) const {
    return At(s, ShipIndex(s));
}

// Leaves out the cartsFull test, so trading continues once the carts have room; with tradeIn 5, 4
// gems end it.
bool TradeGoal::KeepOn(const BotState& s, const Target& t) const {
    return Find(s, t.facility) && s.tradeIn > 0 && s.gems >= s.tradeIn;
}

}  // namespace app::autoplay
