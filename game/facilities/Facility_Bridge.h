// Facility_Bridge: the simplest facility, a bridge paid for in one go by the base construction
// that shows a smoke effect when it is completed.
#pragma once

#include "game/facilities/Facility.h"

namespace game {

class Facility_Bridge : public Facility {
  public:
    /// Smoke effect, inactive until the bridge is completed.
    engine::Handle<engine::SceneObject> smoke;

    /// A bridge paid in one go on entering; it answers as soon as it is built.
    FacilityProfile Profile() const override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("smoke", &Facility_Bridge::smoke);
    }

  protected:
    /// Base completion, then the smoke.
    void CompleteConstruction(bool respawn) override;
};

}  // namespace game
