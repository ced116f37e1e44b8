// TradeGoal: trade gems for coins at the cargo ship while the carts are full or nothing can be
// mined.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class TradeGoal : public Goal {
  public:
    std::string_view Name() const override { return "Trade"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
