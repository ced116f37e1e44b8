// BezierComponentClass: one flight of a scene object along a quadratic Bezier arc toward a
// destination object, spinning as it goes, in one second of scaled game time. The control
// point stays above the chord's midpoint as it was at creation; the end point follows the
// destination while it moves. PlayBezier owns and ticks the flights.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

class BezierComponentClass {
  public:
    /// Starts a flight of `orginalGO` toward `destinationGO` with the control point `h` above
    /// the chord's midpoint. Draws the spin factors from the shared random source.
    BezierComponentClass(engine::SceneObject& orginalGO, engine::SceneObject& destinationGO,
                         float h);

    /// Set when the destination (or the flying object) no longer exists; the flight then ends.
    bool invalid = false;
    /// Progress from 0 to 1.
    float t = 0;
    engine::Handle<engine::Transform> orginalTransform;
    engine::Handle<engine::Transform> destinationTransform;

    /// Point on the arc at progress t, ending on the destination's current position.
    /// Needs the destination to exist.
    engine::Vec3 CurrentPos() const;
    /// Start rotation plus the spin for progress t (180 to 360 degrees per axis over a flight).
    engine::Quat CurrentRot() const;
    /// Advances t by the frame time and moves the flying object, or marks the flight invalid.
    void Tick();

    /// Spin factors (one per axis, same sign), for tests.
    engine::Vec3 RotSeed() const { return rotSeed; }

  private:
    void GenRotSeed();

    engine::Vec3 pI{0};
    engine::Vec3 pF{0};
    float h = 2;
    engine::Quat initRot{1, 0, 0, 0};
    engine::Vec3 rotSeed{1};
};

}  // namespace game
