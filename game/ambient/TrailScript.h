// TrailScript: lays the walker's footprints. Every 0.9 units walked it moves the next foot's
// particle effect beside the walker (right foot first, then alternating) and emits one
// particle from it. The player switches it on only on snowy ground; while it is off it does
// nothing and keeps where the last footprint was made, so the first step back on snow after a
// longer walk lays a footprint at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

class TrailScript : public engine::Component {
  public:
    /// Local position (relative to its parent) of the left foot's effect when it emits; the
    /// right foot's mirrors it in x.
    static constexpr engine::Vec3 kLeftFoot{-0.2f, -0.3f, 0.25f};

    /// Effect of the left footprint.
    engine::Handle<engine::ParticleSystem> leftPs;
    /// Effect of the right footprint.
    engine::Handle<engine::ParticleSystem> rightPs;

    /// Remembers the start position; names the object once when an effect is missing.
    void Start() override;
    /// Lays a footprint when the walker is more than 0.9 units from the last one.
    void Update() override;

    /// Whether the next footprint is the left one.
    bool NextIsLeft() const { return leftFoot; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("leftPs", &TrailScript::leftPs);
        b.Field("rightPs", &TrailScript::rightPs);
    }

  private:
    engine::Vec3 lastP{0};
    float distance = 0.9f;
    bool leftFoot = false;
};

}  // namespace game
