/*
 * Builds the goal list once and scans it from the top on each choice, handing out a pointer that
 * the planner still owns.
 */
#include "app/autoplay/Planner.h"

#include <algorithm>

#include "app/autoplay/BuildBridgeGoal.h"
#include "app/autoplay/BuildIglooGoal.h"
#include "app/autoplay/BuyUpgradesGoal.h"
#include "app/autoplay/EnterPortalGoal.h"
#include "app/autoplay/MineGoal.h"
#include "app/autoplay/PayCampGoal.h"
#include "app/autoplay/TradeGoal.h"

namespace app::autoplay {

Planner::Planner() {
    goals_.push_back(std::make_unique<EnterPortalGoal>());
    goals_.push_back(std::make_unique<PayCampGoal>());
    goals_.push_back(std::make_unique<BuyUpgradesGoal>());
    goals_.push_back(std::make_unique<BuildIglooGoal>());
    goals_.push_back(std::make_unique<BuildBridgeGoal>());
    goals_.push_back(std::make_unique<TradeGoal>());
    goals_.push_back(std::make_unique<MineGoal>());
}

const Goal* Planner::Choose(const BotState& s, const std::vector<std::string>& setAside) const {
    for (const auto& g : goals_) {
        // With "PayCamp" set aside, the scan goes from EnterPortal straight on to BuyUpgrades.
        if (std::find(setAside.begin(), setAside.end(), g->Name()) != setAside.end()) continue;
        // Pick runs only once Wants holds, so a goal's Pick can count on the facility Wants found;
        // an invalid target passes the turn to the next goal.
        if (g->Wants(s) && g->Pick(s).Valid()) return g.get();
    }
    return nullptr;
}

}  // namespace app::autoplay
