// BuyUpgradesGoal: enter the completed igloo, click the purchase buttons of the upgrades that pay
// off, then the panel's close button.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class BuyUpgradesGoal : public Goal {
  public:
    std::string_view Name() const override { return "BuyUpgrades"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
    std::string Click(const BotState& s) const override;
};

}  // namespace app::autoplay
