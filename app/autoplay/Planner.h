// Planner: the autoplay bot's goal choice. The goals stand in priority order; the first one
// that wants to start (and was not set aside after getting stuck) is chosen:
//   EnterPortal, PayCamp, BuyUpgrades, BuildIgloo, BuildBridge, Trade, Mine.
// Spending comes before earning, so the bot never carries more than it must; mining comes last
// and also covers waiting for an exhausted crystal to grow back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class Planner {
  public:
    /// The standard goals, in priority order.
    Planner();

    /// The first goal that wants to start in `s` and whose name is not in `setAside`; nullptr
    /// when none does (the bot then stands still).
    const Goal* Choose(const BotState& s, const std::vector<std::string>& setAside = {}) const;
    /// The goals in priority order.
    const std::vector<std::unique_ptr<Goal>>& Goals() const { return goals_; }

  private:
    std::vector<std::unique_ptr<Goal>> goals_;
};

}  // namespace app::autoplay
