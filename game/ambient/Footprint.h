// Footprint: on a footprint particle effect below the walker, turns new footprints the way the
// walker faces: every frame the effect's start rotation follows the parent object's heading.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

class Footprint : public engine::Component {
  public:
    /// Finds the particle effect on the same object.
    void Awake() override;
    /// Sets the effect's start rotation to the parent's heading (Euler y).
    void Update() override;

  private:
    engine::Handle<engine::ParticleSystem> ps;
};

}  // namespace game
