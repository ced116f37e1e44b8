// TrailScript: lays the walker's footprints, one every 0.9 units walked, alternating right
// and left foot (the first one is a right one). The player switches it on only on snowy
// ground; while disabled it does nothing, and it keeps its last position and foot.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

class TrailScript : public engine::Component {
  public:
    engine::Handle<engine::ParticleSystem> leftPs;
    engine::Handle<engine::ParticleSystem> rightPs;

    /// Remembers where the walker starts.
    void Start() override;
    /// One footprint each time the walker is more than 0.9 units from the last one.
    void Update() override;

    /// Whether the next footprint is a left one.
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
