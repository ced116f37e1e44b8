// Facility: the common base of everything the player builds, operates or exhausts. Only its
// shared enumerations live here so far (the game manager maps Facility::Type to templates);
// the life cycle, the tap protocol and the cost and product maps come with the facilities.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"

namespace game {

class Facility : public engine::Component {
public:
    /// Kinds of facility a button can place.
    enum class Type { MoneyCan = 0, MoneyTree = 1, MoneyShop = 2, Crystal = 3 };
    /// Life-cycle status.
    enum class Status { Constructing = 0, Completed = 1, Abandoned = 2 };
};

}  // namespace game

FM_ENUM(game::Facility::Type, {"MoneyCan", 0}, {"MoneyTree", 1}, {"MoneyShop", 2}, {"Crystal", 3});
FM_ENUM(game::Facility::Status, {"Constructing", 0}, {"Completed", 1}, {"Abandoned", 2});
