// Facility_Crystal: a throwing crystal. Every operation tick makes its products as loose
// objects at the crystal and throws them up with a 10 degree lean: toward a random compass
// direction, or, with the game manager's auto-collect on, toward the player, each thrown
// object then collecting itself a second later. One that collects what it throws by itself
// (`collectAfter`, the coin can: its coins fly from where they landed into the counter) does
// so that long after each throw, auto-collect or not. One operation uses one unit of capacity;
// mine strength does not change what it throws.
#pragma once

#include "game/facilities/Facility.h"

namespace game {

class Facility_Crystal : public Facility {
  public:
    /// Magnitude of the force applied to each thrown object.
    float throwForce = 1;
    /// Seconds after its throw at which each thrown object collects itself even with
    /// auto-collect off; below 0 it waits to be walked over.
    float collectAfter = -1;

    /// The compass angle in degrees (0 along +z, 90 along +x) from `from` toward `to` in the
    /// horizontal plane, in [-180, 180); 0 when both stand at the same spot.
    static float CompassAngle(engine::Vec3 from, engine::Vec3 to);
    /// World up leaning 10 degrees toward compass angle `yaw`.
    static engine::Vec3 ThrowDirection(float yaw);

    /// Throws out what a player standing by gets (gems); a mine only when the game manager's
    /// auto-collect makes its throws collect themselves: loose gems lying about are not what a
    /// player comes for.
    FacilityProfile Profile() const override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("throwForce", &Facility_Crystal::throwForce);
        b.Field("collectAfter", &Facility_Crystal::collectAfter);
    }

  protected:
    void Operate() override;

  private:
    engine::Routine AutoCollectCoroutine(engine::Handle<engine::SceneObject> a, float seconds);
};

}  // namespace game
