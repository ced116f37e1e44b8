/*
 * Passes a button press up the hierarchy to the IdleEngine found there, along with the button's
 * type, and logs the object's path when there is none.
 */
#include "game/facilities/FacilityButton.h"

#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "game/core/IdleEngine.h"

namespace game {

FM_REGISTER_COMPONENT(FacilityButton);

void FacilityButton::TapPlaceParent() {
    if (IdleEngine* id = GetComponentInParent<IdleEngine>())
        id->TapPlace(type);
    else
        engine::Log::Error(GetObject().Path() +
                           ": FacilityButton has no IdleEngine on it or above it");
}

}  // namespace game
