/*
 * Leads the player to a built shop and buys there, asking Judge::UpgradeWorthBuying afresh at each
 * decision, so starting, staying and clicking follow the coins in the state passed in.
 */
#include "app/autoplay/BuyUpgradesGoal.h"

namespace app::autoplay {

namespace {
int IglooIndex(const BotState& s) {
    return s.Nearest(
        [](const FacilityView& f) { return f.Is(FacilityView::Role::Shop) && f.Built(); });
}
}  // namespace

bool BuyUpgradesGoal::Wants(const BotState& s) const {
    const int i = IglooIndex(s);
    return i >= 0 && Judge::CanReach(s, s.facilities[i]) && Judge::UpgradeWorthBuying(s) >= 0;
}

Target BuyUpgradesGoal::Pick(const BotState& s) const {
    return At(s, IglooIndex(s));
}

bool BuyUpgradesGoal::KeepOn(const BotState& s, const Target& t) const {
    if (!Find(s, t.facility)) return false;
    // With the panel open the goal lasts until its close button has been clicked.
    return s.panelOpen || Judge::UpgradeWorthBuying(s) >= 0;
}

std::string BuyUpgradesGoal::Click(const BotState& s) const {
    if (!s.panelOpen) return "";
    const int u = Judge::UpgradeWorthBuying(s);
    // An upgrade worth buying whose button is missing or not interactable falls through to the
    // close button, so the panel is left instead of waited at.
    if (u >= 0 && s.upgrades[u].interactable && !s.upgrades[u].buttonPath.empty())
        return s.upgrades[u].buttonPath;
    return s.exitButtonPath;
}

}  // namespace app::autoplay
