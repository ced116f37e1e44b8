// FacilityKinds: the two enumerations every facility shares, Facility::Type (the kinds a
// button can place) and Facility::Status (the life cycle). They sit in a base of Facility so
// that the editor records in Utils can name them without the whole facility class.
#pragma once

#include "engine/data/Reflect.h"

namespace game {

struct FacilityKinds {
    /// Kinds of facility a button can place.
    enum class Type { MoneyCan = 0, MoneyTree = 1, MoneyShop = 2, Crystal = 3 };
    /// Life-cycle status.
    enum class Status { Constructing = 0, Completed = 1, Abandoned = 2 };
};

}  // namespace game

FM_ENUM(game::FacilityKinds::Type, {"MoneyCan", 0}, {"MoneyTree", 1}, {"MoneyShop", 2},
        {"Crystal", 3});
FM_ENUM(game::FacilityKinds::Status, {"Constructing", 0}, {"Completed", 1}, {"Abandoned", 2});
