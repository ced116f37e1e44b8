/*
 * Turns a facility's state into the figures shown on screen. Of calls the virtual ScreenInfo,
 * whose base version translates Profile() into a kind, a currency and progress. Bridges paid in
 * one go take the AllAtOnce path instead, which works from the full price.
 */
#include "game/facilities/FacilityInfo.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/facilities/Facility.h"
#include "game/facilities/FacilityHolder.h"

namespace game {

namespace {

int Amount(const ResourceMap& m, Resource::Type t) {
    const int* n = m.Find(t);
    return n ? *n : 0;
}

}  // namespace

float FacilityInfo::Fraction() const {
    // Covers facilities without a price and avoids dividing by zero; otherwise 5 of 20 gives 0.25,
    // and an overpaid 25 of 20 is held at 1.
    if (total <= 0) return 1;
    return std::clamp(float(paid) / float(total), 0.0f, 1.0f);
}

engine::Vec3 FacilityInfo::AreaOf(const Facility& f) {
    // A hidden circle is passed over in favour of the first FacilityHolder found, and the
    // facility's own position is the last resort.
    if (const engine::SceneObject* circle = f.interactCircle.Get();
        circle && circle->ActiveInHierarchy())
        return circle->GetTransform().Position();
    if (const auto* holder = f.GetObject().GetComponentInChildren<FacilityHolder>())
        return holder->GetTransform().Position();
    return f.GetTransform().Position();
}

FacilityInfo FacilityInfo::Of(const Facility& f) {
    return f.ScreenInfo();
}

FacilityInfo FacilityInfo::Start(const Facility& f) {
    FacilityInfo i;
    const bool constructing = f.GetStatus() == Facility::Status::Constructing;
    i.engaged = constructing ? f.enableConstruct : f.enableOperate;
    return i;
}

FacilityInfo FacilityInfo::AllAtOnce(const Facility& f, Kind kind) {
    FacilityInfo i = Start(f);
    i.kind = kind;
    // Uses costs rather than remainCosts, which falls to 0 on payment, so a finished facility can
    // still show its full price as paid.
    i.total = Amount(f.costs, Resource::Type::Gem);
    i.coinPrice = Amount(f.costs, Resource::Type::Coin);
    i.done = f.GetStatus() != Facility::Status::Constructing;
    i.paid = i.done ? i.total : 0;
    if (i.total == 0 && i.coinPrice > 0) {
        // Coins only: the bar and the guidance count coins.
        i.takes = Resource::Type::Coin;
        // A price of 50 coins and no gems becomes a total of 50, with paid at 0 or 50. With 10
        // gems as well, this block is skipped: total stays 10 and coinPrice 50.
        i.total = i.coinPrice;
        i.paid = i.done ? i.total : 0;
        i.coinPrice = 0;
    }
    i.engaged = false;  // paid in one go on the tap
    return i;
}

// A kind the screen has no words of its own for is told from what it says of itself.
FacilityInfo Facility::ScreenInfo() const {
    using Kind = FacilityInfo::Kind;
    using Role = FacilityProfile::Role;
    const FacilityProfile p = Profile();
    // Only bridges paid at once leave here; those paid in steps reach the switch and become
    // BrickBridge.
    if (p.role == Role::Bridge && p.payment == FacilityProfile::Payment::AllAtOnce)
        return FacilityInfo::AllAtOnce(*this, Kind::SimpleBridge);
    FacilityInfo i;
    i.engaged = p.answering;
    i.paid = p.paid;
    i.total = p.total;
    i.done = p.built;
    switch (p.role) {
        case Role::None:
            i.kind = Kind::Other;
            break;
        case Role::Mine:
            i.kind = Kind::Crystal;
            break;
        case Role::Exchange:
            i.kind = Kind::CargoShip;
            break;
        case Role::Shop:
            i.kind = Kind::Igloo;
            break;
        case Role::Portal:
            i.kind = Kind::TentCamp;
            i.takes = Resource::Type::Coin;  // a portal's price is in coins
            break;
        case Role::Bridge:
            i.kind = Kind::BrickBridge;
            break;
    }
    return i;
}

}  // namespace game
