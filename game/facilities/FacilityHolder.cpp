/*
 * Links an interaction area to its facility and the main camera. Awake caches both, along with the
 * camera's local position, and the other methods work from those handles, doing nothing when one
 * is empty. Taps go straight on to the facility, while the zoom methods check its state before
 * moving the camera in.
 */
#include "game/facilities/FacilityHolder.h"

#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/tween/Tween.h"
#include "game/facilities/Facility.h"
#include "game/facilities/Facility_TentCamp.h"

namespace game {

FM_REGISTER_COMPONENT(FacilityHolder);

void FacilityHolder::Awake() {
    facility = GetComponentInParent<Facility>();
    if (!facility)
        engine::Log::Error(GetObject().Path() +
                           ": FacilityHolder has no Facility on it or above it");
    cam = engine::Camera::Main(GetScene());
    if (engine::Camera* c = cam.Get()) camLocalPos0 = c->GetTransform().LocalPosition();
}

Facility* FacilityHolder::GetFacility() const {
    return facility.Get();
}

void FacilityHolder::TapParent() {
    if (Facility* f = facility.Get()) f->Tap();
}

void FacilityHolder::TapStopParent() {
    if (Facility* f = facility.Get()) f->TapStop();
}

void FacilityHolder::MoveCameraIn() {
    engine::Camera* c = cam.Get();
    if (!c) return;
    engine::Transform& t = c->GetTransform();
    // Measured from the stored rest position, not the current one, so repeated zooms do not add
    // up.
    engine::Tween::LocalMove(t, camLocalPos0 + t.Forward() * zoomDist, 1.0f);
}

void FacilityHolder::ZoomIn() {
    const Facility* f = facility.Get();
    if (f && f->GetStatus() == Facility::Status::Constructing) MoveCameraIn();
}

void FacilityHolder::ZoomOut() {
    // No status check here: construction may have finished since ZoomIn, and the camera must still
    // return.
    if (engine::Camera* c = cam.Get())
        engine::Tween::LocalMove(c->GetTransform(), camLocalPos0, 1.0f);
}

void FacilityHolder::ZoomInPortal() {
    // The cast gives null for another kind of facility as well as for an empty handle.
    const auto* camp = dynamic_cast<const Facility_TentCamp*>(facility.Get());
    if (camp && !camp->portalOpen) MoveCameraIn();
}

}  // namespace game
