// GuidePlan: the guidance's judgement of the next useful thing, from what the game shows a
// player (wallet, carts, what each facility says of itself and whether a way leads to it, the
// upgrade prices, the portal). Plain data in, one step out, so it can be tested on made-up states.
// The order of things: an open portal; the trip under way while it still makes sense (a crystal
// until the carts are full, what is carried until it is handed over); full carts to the igloo
// while it is being built, to the ship when an upgrade worth having needs coins, to a bridge the
// camp needs, else to the ship; coins to the camp once they cover it; an upgrade worth buying;
// gems to the igloo or a needed bridge once they cover it; a crystal to mine; what is carried to
// where it helps; the coins there are to the camp; else waiting by a crystal that grows back.
// An upgrade is worth buying when, by a rough reckoning of the time the level still takes (the
// gems still to bring, in trips of a train's load, at the pace the crystals give them), it saves
// more than it costs, the walk to the igloo included.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/facilities/FacilityProfile.h"

namespace game {

struct GuideState {
    struct Place {
        FacilityProfile profile;  ///< what it says of itself (role, price, progress)
        bool completed = true;    ///< status Completed (a crystal that can be mined)
        bool abandoned = false;
        int remain = 0;  ///< pieces a crystal has left
        engine::Vec3 area{0};
        float radius = 0;  ///< its circle as drawn (0: none)
        /// Where a way over the navigation mesh ends for it, when its area moved off the mesh
        /// (the shore end of a bridge whose pad slides onto the deck).
        engine::Vec3 entry{0};
        bool reachable = true;  ///< a way over the navigation mesh leads to its area
        /// A crystal's pace: pieces a tick gives now and more per level of mine strength,
        /// seconds between ticks, pieces before it is exhausted, seconds to grow back.
        int yield = 1;
        int yieldPerStrength = 1;
        float interval = 1;
        int capacity = 10;
        float recycle = 5;
    };

    std::vector<Place> places;
    engine::Vec3 player{0};
    int gems = 0;
    int coins = 0;
    bool full = false;
    int tradeIn = 1;   ///< gems one exchange takes
    int tradeOut = 1;  ///< coins one exchange gives
    bool portalOpen = false;
    bool portalReachable = true;
    /// The train: gems a cart holds, carts it may have; the game manager's mine speed and the
    /// player's walking speed (units a second).
    int cartCapacity = 1;
    int maxCart = 3;
    float mineSpeed = 1;
    float walkSpeed = 7;
    /// Next cost of each upgrade (speed, strength, capacity, count, price); -1 at its maximum.
    std::array<int, 5> upgradeCosts{-1, -1, -1, -1, -1};
    /// Cost of the upgrade worth buying now, -1 for none (see GuidePlan::PickUpgrade).
    int upgradeCost = -1;
    /// An upgrade worth more than any the coins cover needs coins first: full carts go to the
    /// ship.
    bool wantCoins = false;
    /// What the player is being guided to now (index into places, -1 for none).
    int current = -1;
};

class GuidePlan {
  public:
    enum class Step {
        None,
        Mine,
        Trade,
        PayIgloo,
        BuyUpgrade,
        BuildBridge,
        PayCamp,
        EnterPortal,
        Wait
    };

    struct Choice {
        Step step = Step::None;
        int place = -1;  ///< index into GuideState::places; -1 for the portal or nothing
        bool operator==(const Choice&) const = default;
    };

    /// The next step, keeping on with `current` while it is `currentStep` and still worth it.
    static Choice Choose(const GuideState& s, Step currentStep);
    enum Upgrade { kSpeed, kStrength, kCapacity, kCount, kPrice, kUpgrades };
    /// Seconds a walk into the igloo to buy costs besides the trips.
    static constexpr double kShopDetour = 6.0;
    /// An upgrade must save at least this much to be worth the player's attention.
    static constexpr double kWorthSeconds = 5.0;
    /// Whole levels after this one that an upgrade's saving is counted for (upgrades stay with
    /// the player).
    static constexpr double kLevelsAhead = 4.0;

    struct UpgradePick {
        int affordable = -1;     ///< the upgrade worth buying now (the coins cover it), or -1
        bool wantCoins = false;  ///< the one worth buying needs more coins than there are
        bool operator==(const UpgradePick&) const = default;
    };
    /// Which upgrade is worth buying (one shown in the igloo: the shop built and reachable):
    /// the one that saves the most, in what is left of this level and kLevelsAhead times in a
    /// whole level like it, at least kWorthSeconds beyond kShopDetour. Rung only once the coins
    /// cover it; till then full carts go to the ship for it (`wantCoins`).
    static UpgradePick PickUpgrade(const GuideState& s);
    /// A rough reckoning of the seconds the level still takes (the igloo, every bridge, the camp),
    /// after buying `upgrade` (-1: none) with the coins there are, or with coins still to earn;
    /// with `whole`, the seconds the level takes from its start (nothing paid, nothing carried).
    static double SecondsLeft(const GuideState& s, int upgrade = -1, bool whole = false);
    /// The hint line for a step ("" for none): what to do to get there, or, once the place
    /// answers the player (`there`), what happens while the player stays.
    static std::string_view Hint(Step step, bool there = false);
    /// The hint line while the player stands in an area that does not answer (the arrow then
    /// points out of it and back in).
    static std::string_view StepOutHint();
    /// The step's name ("Mine", "PayCamp", ...; "None").
    static const char* Name(Step step);

  private:
    static bool StillWorth(const GuideState& s, Step step, int place);
    static int Nearest(const GuideState& s,
                       bool (*accept)(const GuideState&, const GuideState::Place&));
    static int NeededBridge(const GuideState& s);
    static int Camp(const GuideState& s);
    static int Igloo(const GuideState& s);
};

}  // namespace game
