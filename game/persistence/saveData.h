// saveData: the state of the level being played, as the save file stores it: the wallet, the
// player's place, the cart train with each cart's gems, and what was paid into the igloo, the
// tent camp and every brick bridge. Members in stored order; see SaveDataCodec for the stream.
#pragma once

#include <limits>
#include <tuple>
#include <vector>

#include "game/core/OrderedMap.h"
#include "game/core/Resource.h"
#include "game/persistence/Vector3S.h"

namespace game {

class saveData {
  public:
    /// One cart: world position, Euler angles in degrees, number of gems carried.
    using Cart = std::tuple<Vector3S, Vector3S, int>;

    /// The marker of a position or orientation that was not recorded (no player at save time).
    static Vector3S Unrecorded() {
        const float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }

    ResourceMap resources;
    // The upgrade levels travel in the stored settings; these stay 0 and are not read on load.
    int levelSpeed = 0;
    int levelStrength = 0;
    int levelCapacity = 0;
    int levelCount = 0;
    int levelPrice = 0;
    Vector3S playerPos = Unrecorded();
    Vector3S playerRot = Unrecorded();
    std::vector<Cart> carts;
    int iglooPaidCost = 0;
    int tentPaidCost = 0;
    /// Brick bridge instance identifier -> amount paid, in bridge list order.
    OrderedMap<int, int> bridgeProgress;

    bool operator==(const saveData&) const = default;
};

}  // namespace game
