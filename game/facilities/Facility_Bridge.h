// Facility_Bridge: the simplest facility, a bridge paid for in one go by the base construction
// that shows a smoke effect when it is completed. Whether it was paid is saved by the object's
// instance id, as a brick bridge's payment is; a load builds a paid one again (its deck in place
// of the gate, without the smoke).
#pragma once

#include "game/facilities/Facility.h"

namespace game {

class Facility_Bridge : public Facility {
  public:
    /// Smoke effect, inactive until the bridge is completed.
    engine::Handle<engine::SceneObject> smoke;

    /// A bridge paid in one go on entering; its pill shows the price until it is built. Its
    /// progress is saved per bridge, by its object's instance id: its whole price once built (at
    /// least 1, so that a free one is kept too), 0 before.
    FacilityProfile Profile() const override;
    /// Paid in one go, so any payment kept means built: it is built again.
    void RestoreProgress(int paid, IdleEngine& manager) override;

    template <class B>
    static void Reflect(B& b) {
        Facility::Reflect(b);
        b.Field("smoke", &Facility_Bridge::smoke);
    }

  protected:
    /// Base completion, then the smoke.
    void CompleteConstruction(bool respawn) override;

  private:
    bool restoring_ = false;  // a load builds it: no smoke
};

}  // namespace game
