/*
 * Reports a bridge whose price is paid in one go as either unpaid or built, and rebuilds a built
 * one from a save, with the smoke shown only for a completion outside a load.
 */
#include "game/facilities/Facility_Bridge.h"

#include <algorithm>

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_Bridge);

FacilityProfile Facility_Bridge::Profile() const {
    FacilityProfile p = Facility::Profile();
    p.role = FacilityProfile::Role::Bridge;
    p.answering = false;  // paid in one go on the tap: nothing goes on while the player stays
    p.caption = p.done ? "" : "Bridge";
    p.save.byInstance = true;
    p.save.most = std::max(WholePrice(), 1);
    p.save.progress = p.done ? p.save.most : 0;
    return p;
}

void Facility_Bridge::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    if (paid <= 0) return;
    // Raised only around this call, so a completion reached through it skips the smoke.
    restoring_ = true;
    CompleteAsRestored();
    restoring_ = false;
}

void Facility_Bridge::CompleteConstruction(bool respawn) {
    Facility::CompleteConstruction(respawn);
    if (restoring_) return;
    if (engine::SceneObject* s = smoke.Get()) s->SetActive(true);
}

}  // namespace game
