// FacilityHolder: sits inside a facility (normally its interaction area) and offers what the
// area's contact triggers call: forward the player's arrival and departure to the facility and
// move the main camera in toward a facility under construction and back out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"

namespace game {

class Facility;

class FacilityHolder : public engine::Component {
  public:
    /// How far the camera moves forward when zooming in.
    float zoomDist = 5;

    /// Finds the facility on this object or its parents and the main camera's rest position.
    void Awake() override;
    /// facility.Tap() / facility.TapStop().
    void TapParent();
    void TapStopParent();
    /// While the facility is under construction: a 1 s move of the camera to its rest position
    /// plus its current forward direction times zoomDist.
    void ZoomIn();
    /// Always: a 1 s move of the camera back to its rest position.
    void ZoomOut();
    /// For a holder in the tent camp: ZoomIn's move while the portal is still closed.
    void ZoomInPortal();

    Facility* GetFacility() const;

    template <class B>
    static void Reflect(B& b) {
        b.Field("zoomDist", &FacilityHolder::zoomDist);
        b.Method("TapParent", &FacilityHolder::TapParent);
        b.Method("TapStopParent", &FacilityHolder::TapStopParent);
        b.Method("ZoomIn", &FacilityHolder::ZoomIn);
        b.Method("ZoomOut", &FacilityHolder::ZoomOut);
        b.Method("ZoomInPortal", &FacilityHolder::ZoomInPortal);
    }

  private:
    void MoveCameraIn();

    engine::Handle<Facility> facility;
    engine::Handle<engine::Camera> cam;
    engine::Vec3 camLocalPos0{0};
};

}  // namespace game
