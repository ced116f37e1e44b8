// BuildIglooGoal: pay gems into the unfinished igloo (the upgrade shop), once coins are coming in
// so the shop has something to sell.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class BuildIglooGoal : public Goal {
  public:
    std::string_view Name() const override { return "BuildIgloo"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
