// SavedCart: one cart of the train as the save file keeps it: where it stands, how it is turned
// and how many gems it carries. The stream stores it as the runtime's
// System.Tuple`3[[Vector3S],[Vector3S],[System.Int32]] (members m_Item1..3 in this order); the
// names below are what `frostmine save dump` shows.
#pragma once

#include "engine/nrbf/StoredType.h"
#include "game/persistence/Vector3S.h"

namespace game {

struct SavedCart {
    Vector3S position;  // world position
    Vector3S euler;     // Euler angles in degrees
    int gems = 0;       // gems carried

    bool operator==(const SavedCart&) const = default;

    static constexpr engine::nrbf::StoredTuple kStored{};
    template <class S>
    static void Schema(S& s) {
        s.Field("position", &SavedCart::position);
        s.Field("euler", &SavedCart::euler);
        s.Field("gems", &SavedCart::gems);
    }
};

}  // namespace game
