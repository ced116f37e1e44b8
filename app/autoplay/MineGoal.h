// MineGoal: stand at the nearest completed crystal until the carts are full; with every crystal
// exhausted, wait at the nearest one for it to grow back.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class MineGoal : public Goal {
  public:
    std::string_view Name() const override { return "Mine"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
    /// At a crystal that is growing back.
    bool Waiting(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
