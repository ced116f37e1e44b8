// BotState: what the autoplay bot knows of the game in one frame, as plain data: the player's
// place and carts, the wallet, every facility it can use (where its interaction area is, how
// far along it is, whether the navigation mesh reaches it) and the upgrade panel. GameReader
// fills it from the live scene; the planner decides from it alone, so tests can hand it small
// made-up states.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace app::autoplay {

/// One facility as the bot sees it.
struct FacilityView {
    /// Bridge: paid a step at a time while standing in its area (bricks, boards); SimpleBridge:
    /// paid in one go on entering.
    enum class Kind { Crystal, CargoShip, Igloo, TentCamp, Bridge, SimpleBridge };
    enum class Status { Constructing, Completed, Abandoned };

    Kind kind = Kind::Crystal;
    Status status = Status::Completed;
    std::string path;            ///< object path of the facility, names it in log lines
    engine::Vec3 area{0};        ///< where to stand to be in its interaction area
    bool reachable = true;       ///< a complete path over the navigation mesh leads there
    bool avoided = false;        ///< set aside by the bot for a while after it got stuck there
    bool enableOperate = false;  ///< operation ticks run (the player's tap reached it)
    bool engaged = false;        ///< the facility answers the player standing in its area now
    int paid = 0;                ///< paid so far (igloo, bridges, camp)
    int total = 0;               ///< total price (igloo, bridges: gems; camp: coins)
    int remain = 0;              ///< crystal: pieces left before it is exhausted
    int coinPrice = 0;           ///< simple bridge: coins it takes besides its gems

    /// Price still to pay (0 when paid or priceless).
    int Outstanding() const { return total > paid ? total - paid : 0; }
    bool IsBridge() const { return kind == Kind::Bridge || kind == Kind::SimpleBridge; }
    /// Done building: completed, or (bridges paid step by step) everything paid.
    bool Built() const {
        if (kind == Kind::Bridge) return total > 0 && paid >= total;
        return status != Status::Constructing;
    }
};

/// One upgrade of the panel.
struct UpgradeView {
    std::string name;  ///< "speed", "strength", "capacity", "count", "price"
    int level = 0;     ///< bought so far
    int cost = 0;      ///< next cost; 0 at the maximum
    bool atMax = false;
    bool interactable = false;  ///< its purchase button answers clicks now
    std::string buttonPath;     ///< object path of its purchase button ("" when not found)
};

struct BotState {
    static constexpr int kUpgrades = 5;

    bool hasPlayer =
        false;  ///< a shown player controller exists (hidden while arriving or leaving)
    engine::Vec3 player{0};
    int coins = 0;
    int gems = 0;
    int cartCapacity = 1;
    int maxCart = 3;
    bool cartsFull = false;
    int tradeIn = 0;   ///< gems one exchange at the cargo ship takes (0 without a ship)
    int tradeOut = 0;  ///< coins it gives

    std::vector<FacilityView> facilities;
    std::array<UpgradeView, kUpgrades> upgrades;
    bool hasUpgrades = false;
    bool panelOpen = false;      ///< the igloo's upgrade panel is shown
    std::string exitButtonPath;  ///< the panel's close button ("" when not found)

    bool portalOpen = false;
    engine::Vec3 portal{0};

    /// A goal was given up recently because its target could not be reached on foot.
    bool blocked = false;

    /// Gems the full train holds.
    int CartLimit() const { return cartCapacity * maxCart; }
    /// The first facility of `kind`, or nullptr.
    const FacilityView* First(FacilityView::Kind kind) const;
    /// Index of the nearest facility that `accept` takes, or -1.
    template <class Pred>
    int Nearest(Pred accept) const {
        int best = -1;
        float bestD = 0;
        for (int i = 0; i < static_cast<int>(facilities.size()); ++i) {
            if (!accept(facilities[i])) continue;
            const engine::Vec3 d = facilities[i].area - player;
            const float dist = d.x * d.x + d.z * d.z;
            if (best < 0 || dist < bestD) best = i, bestD = dist;
        }
        return best;
    }
};

}  // namespace app::autoplay
