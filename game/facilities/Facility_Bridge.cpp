#include "game/facilities/Facility_Bridge.h"

namespace game {

FM_REGISTER_COMPONENT(Facility_Bridge);

void Facility_Bridge::CompleteConstruction(bool respawn) {
    Facility::CompleteConstruction(respawn);
    if (engine::SceneObject* s = smoke.Get()) s->SetActive(true);
}

}  // namespace game
