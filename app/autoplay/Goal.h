// Goal: one thing the autoplay bot may set out to do (mine, trade, pay the igloo, ...). A goal
// says whether it is worth starting in a state, where to stand for it (a facility's interaction
// area or the portal), whether to keep on once there, and which UI element to click while
// there. Goals are stateless: the bot keeps the target and the timing.
#pragma once

#include <string>
#include <string_view>

#include "app/autoplay/BotState.h"

namespace app::autoplay {

/// Where a goal sends the player.
struct Target {
    std::string facility;   ///< path of the facility whose area to stand in; "" for the portal
    engine::Vec3 point{0};  ///< where to walk
    bool portal = false;    ///< walk into the open portal

    bool Valid() const { return portal || !facility.empty(); }
};

class Goal {
  public:
    virtual ~Goal() = default;

    /// Short name for log lines and the state summary ("Mine", "Trade", ...).
    virtual std::string_view Name() const = 0;
    /// Worth starting now.
    virtual bool Wants(const BotState& s) const = 0;
    /// Where to go for it; only asked when Wants holds. Invalid when there is nowhere to go.
    virtual Target Pick(const BotState& s) const = 0;
    /// Once set out for `t`: whether the goal still holds (false ends it and the bot plans anew).
    virtual bool KeepOn(const BotState& s, const Target& t) const = 0;
    /// Object path of a UI element to click while standing at the target; "" for none.
    virtual std::string Click(const BotState&) const { return ""; }
    /// Standing at the target, the goal waits for the game (a crystal growing back): no
    /// progress then is no sign of being stuck.
    virtual bool Waiting(const BotState&, const Target&) const { return false; }

  protected:
    /// The facility at `path` in `s`, or nullptr when it is gone.
    static const FacilityView* Find(const BotState& s, const std::string& path);
    /// Target for the facility at index `i` (invalid when i < 0).
    static Target At(const BotState& s, int i);
};

/// Shared judgements of several goals.
class Judge {
  public:
    /// Worth walking to: not set aside, and reachable over the navigation mesh or no bridge is
    /// left to build (then the mesh may just not know the way yet).
    static bool CanReach(const BotState& s, const FacilityView& f);
    /// A completed crystal the player can reach now.
    static bool CanMineNow(const BotState& s);
    /// Gems are worth spending now: the carts are full, or `needed` gems are carried, or there
    /// is nothing to mine for the moment.
    static bool SpendGemsNow(const BotState& s, int needed);
    /// Index of the upgrade worth buying now (affordable and paying off), or -1: the cheapest
    /// affordable one while the coins also cover what the camp still needs, or while its cost
    /// is small next to that.
    static int UpgradeWorthBuying(const BotState& s);
    /// Index of the unfinished bridge to build next, or -1: the nearest reachable one, when a
    /// facility the bot needs now is out of reach (the camp once the igloo is built, far
    /// crystals once none near can be mined, the ship or the igloo always) or a goal got stuck
    /// for want of a way.
    static int BridgeNeeded(const BotState& s);
};

}  // namespace app::autoplay
