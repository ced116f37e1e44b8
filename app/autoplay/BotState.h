// BotState: what the autoplay bot knows of the game in one frame, as plain data: the player's
// place and carts, the wallet, every facility it can use (what it says of itself, where its
// interaction area is, whether the navigation mesh reaches it) and the upgrade panel. GameReader
// fills it from the live scene; the planner decides from it alone, so tests can hand it small
// made-up states.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/facilities/FacilityKinds.h"
#include "game/facilities/FacilityProfile.h"

namespace app::autoplay {

/// One facility as the bot sees it: what it says of itself, and where it is.
struct FacilityView {
    using Role = game::FacilityProfile::Role;
    using Status = game::FacilityKinds::Status;

    /// Its role, what paying it takes, paid and total, whether it is done and answering.
    game::FacilityProfile profile;
    Status status = Status::Completed;
    std::string path;            ///< object path of the facility, names it in log lines
    engine::Vec3 area{0};        ///< where to stand to be in its interaction area
    engine::Vec3 entry{0};       ///< where that area was first seen (a bridge's shore end)
    bool reachable = true;       ///< a complete path over the navigation mesh leads there
    bool avoided = false;        ///< set aside by the bot for a while after it got stuck there
    bool enableOperate = false;  ///< operation ticks run (the player's tap reached it)
    int remain = 0;              ///< crystal: pieces left before it is exhausted

    bool Is(Role role) const { return profile.role == role; }
    bool IsBridge() const { return profile.IsBridge(); }
    /// Paid in one go on entering (a simple bridge), not a step at a time.
    bool AllAtOnce() const { return profile.payment == game::FacilityProfile::Payment::AllAtOnce; }
    /// The facility answers the player standing in its area now.
    bool Engaged() const { return profile.answering; }
    /// Done building or paying (built bridges and igloo, the camp's portal open).
    bool Built() const { return profile.done; }
    /// Price still to pay (0 when paid or priceless).
    int Outstanding() const { return profile.Outstanding(); }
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
    /// The first facility of `role`, or nullptr.
    const FacilityView* First(FacilityView::Role role) const;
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
