#include "game/facilities/Facility_Bridge.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_Bridge);

FacilityProfile Facility_Bridge::Profile() const {
    FacilityProfile p = Facility::Profile();
    p.role = FacilityProfile::Role::Bridge;
    p.answering = p.built;  // paid in one go on the tap
    return p;
}

std::optional<int> Facility_Bridge::PaidAmount() const {
    return GetStatus() == Status::Constructing ? 0 : MostSavedProgress();
}

void Facility_Bridge::RestoreProgress(int paid, IdleEngine& /*manager*/) {
    if (paid <= 0) return;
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
