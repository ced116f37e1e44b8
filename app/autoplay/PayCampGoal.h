// PayCampGoal: stand in the tent camp's area while its ticks take coins, once the coins cover what
// it still asks (partial payments would only starve the upgrades).
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class PayCampGoal : public Goal {
  public:
    std::string_view Name() const override { return "PayCamp"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
