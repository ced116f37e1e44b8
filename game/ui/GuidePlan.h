// GuidePlan: the guidance's judgement of the next useful thing, from what the game shows a
// player (wallet, carts, what each facility says of itself and whether a way leads to it, the
// upgrade prices, the portal). Plain data in, one step out, so it can be tested on made-up states.
// The order of things: an open portal; what the player is busy with while it still pays off;
// full carts to the igloo while it is being built, to a bridge the camp needs, else to the
// ship; coins to the camp once they cover it; an upgrade worth buying; gems to the igloo or a
// needed bridge once they cover it; a crystal to mine; what is carried to where it helps; the
// coins there are to the camp; else waiting by a crystal that grows back.
#pragma once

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
        bool reachable = true;  ///< a way over the navigation mesh leads to its area
    };

    std::vector<Place> places;
    engine::Vec3 player{0};
    int gems = 0;
    int coins = 0;
    bool full = false;
    int tradeIn = 1;  ///< gems one exchange takes
    bool portalOpen = false;
    bool portalReachable = true;
    /// Cost of the upgrade worth buying now, -1 for none (see GuidePlan::WorthBuying).
    int upgradeCost = -1;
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
    /// Index of the upgrade worth buying among `costs` (next costs, -1 at the maximum), or -1:
    /// the cheapest the coins cover, while what is left still covers `campOutstanding` or the
    /// upgrade costs at most a quarter of it.
    static int WorthBuying(const std::vector<int>& costs, int coins, int campOutstanding);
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
