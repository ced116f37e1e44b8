// EnterPortalGoal: walk into the tent camp's portal once it is open; the level change takes it from
// there.
#pragma once

#include "app/autoplay/Goal.h"

namespace app::autoplay {

class EnterPortalGoal : public Goal {
  public:
    std::string_view Name() const override { return "EnterPortal"; }
    bool Wants(const BotState& s) const override;
    Target Pick(const BotState& s) const override;
    bool KeepOn(const BotState& s, const Target& t) const override;
};

}  // namespace app::autoplay
