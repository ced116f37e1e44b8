/*
 * Boils a facility of several possible types down to one flat record, so that callers can compare
 * them without knowing each type. Of finds the type by a chain of casts and fills in the kind,
 * what is paid and owed, and whether the facility is done or answering the player. AreaOf gives
 * the point to stand at, and Fraction the paid share. Nothing is cached: a record describes the
 * facility at the moment of the call.
 */
#include "game/ui/FacilityInfo.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/bridges/BridgeBoard.h"
#include "game/bridges/BridgeBrick.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityHolder.h"
#include "game/facilities/Facility_Bridge.h"
#include "game/facilities/Facility_CargoShip.h"
#include "game/facilities/Facility_Crystal.h"
#include "game/facilities/Facility_CrystalPieces.h"
#include "game/facilities/Facility_Igloo.h"
#include "game/facilities/Facility_TentCamp.h"

namespace game {

namespace {

int Amount(const ResourceMap& m, Resource::Type t) {
    const int* n = m.Find(t);
    return n ? *n : 0;
}

}  // namespace

float FacilityInfo::Fraction() const {
    // With nothing to pay the share is full, which also keeps the division away from zero. 3 paid
    // of 12 gives 0.25.
    if (total <= 0) return 1;
    return std::clamp(float(paid) / float(total), 0.0f, 1.0f);
}

// Prefers the interaction circle while it is active, then a holder among the children, then the
// facility itself. The answer can therefore move when the circle is hidden or shown.
engine::Vec3 FacilityInfo::AreaOf(const Facility& f) {
    if (const engine::SceneObject* circle = f.interactCircle.Get();
        circle && circle->ActiveInHierarchy())
        return circle->GetTransform().Position();
    if (const auto* holder = f.GetObject().GetComponentInChildren<FacilityHolder>())
        return holder->GetTransform().Position();
    return f.GetTransform().Position();
}

FacilityInfo FacilityInfo::Of(const Facility& f) {
    FacilityInfo i;
    const bool constructing = f.GetStatus() == Facility::Status::Constructing;
    i.engaged = constructing ? f.enableConstruct : f.enableOperate;
    if (const auto* igloo = engine::ComponentCast<const Facility_Igloo>(&f)) {
        i.kind = Kind::Igloo;
        i.paid = igloo->paidCost;
        i.total = igloo->cost;
        i.done = !constructing;
        // A built igloo answers through its upgrade panel, so the panel being open replaces the
        // enableOperate flag set above.
        if (i.done) {
            const engine::Canvas* panel = igloo->UpgradeCanvas();
            i.engaged = panel && panel->GetObject().ActiveInHierarchy();
        }
    } else if (const auto* camp = engine::ComponentCast<const Facility_TentCamp>(&f)) {
        i.kind = Kind::TentCamp;
        i.takes = Resource::Type::Coin;
        i.paid = camp->paidCost;
        i.total = camp->coinCost;
        i.done = camp->portalOpen;
    } else if (engine::ComponentCast<const Facility_CargoShip>(&f)) {
        i.kind = Kind::CargoShip;
    } else if (const auto* brick = engine::ComponentCast<const BridgeBrick>(&f)) {
        i.kind = Kind::BrickBridge;
        i.paid = brick->paidCost;
        i.total = brick->cost;
        i.done = brick->paidCost >= brick->cost || !constructing;
    } else if (const auto* board = engine::ComponentCast<const BridgeBoard>(&f)) {
        i.kind = Kind::BoardBridge;
        // The board is asked for what remains, so the paid part is derived: a cost of 20 with 5
        // remaining gives 15.
        i.paid = board->cost - board->RemainCost();
        i.total = board->cost;
        i.done = board->RemainCost() <= 0;
        i.engaged = f.enableConstruct;
    } else if (engine::ComponentCast<const Facility_Bridge>(&f)) {
        i.kind = Kind::SimpleBridge;
        i.total = Amount(f.costs, Resource::Type::Gem);
        i.coinPrice = Amount(f.costs, Resource::Type::Coin);
        i.done = !constructing;
        // Payment is all or nothing here, so there is no partial amount to report.
        i.paid = i.done ? i.total : 0;
        // Costs of 30 gems and 50 coins give a total of 30 and a coinPrice of 50; 50 coins alone
        // give a total of 50 and a coinPrice of 0.
        if (i.total == 0 && i.coinPrice > 0) {
            // Coins only: the bar and the guidance count coins.
            i.takes = Resource::Type::Coin;
            i.total = i.coinPrice;
            i.paid = i.done ? i.total : 0;
            i.coinPrice = 0;
        }
        i.engaged = false;  // paid in one go on the tap
    } else if (engine::ComponentCast<const Facility_CrystalPieces>(&f)) {
        i.kind = Kind::Crystal;
    } else if (engine::ComponentCast<const Facility_Crystal>(&f)) {
        i.kind = Kind::Thrower;
    }
    // A facility that matched no cast keeps the record's defaults, apart from engaged.
    return i;
}

}  // namespace game
