// BuildBridgeGoal: pay gems into the nearest unfinished bridge while part of the island is out of
// reach.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class BuildBridgeGoal : public Goal {
  public:
    std::string_view Name() const override { return "BuildBridge"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
