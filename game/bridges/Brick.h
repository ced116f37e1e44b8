// Brick: one brick of a brick bridge. It waits `sinkY` below its built place from the first
// frame on and rises into that place when the bridge builds it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/routine/Routine.h"

namespace game {

class Brick : public engine::Component {
  public:
    /// How far below its place the brick waits, along world up.
    float sinkY = 10;

    /// Records the built place (the world position in the scene data).
    void Awake() override;
    /// Sinks the brick below its place.
    void Start() override;
    /// Runs BuildCoroutine on this component.
    void Build(float tBuild);
    /// Starts the rise to the built place (tBuild seconds) and ends one frame later; the rise
    /// itself goes on after the sequence ends.
    engine::Routine BuildCoroutine(float tBuild);
    /// The built place, in world space.
    engine::Vec3 BuiltPosition() const { return pos0; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("sinkY", &Brick::sinkY);
        b.Method("Build", &Brick::Build);
    }

  private:
    engine::Vec3 pos0{0};
};

}  // namespace game
