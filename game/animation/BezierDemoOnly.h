// BezierDemoOnly: a demo destination that swings back and forth along z, to show flights
// following a moving end point.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace game {

class BezierDemoOnly : public engine::Component {
  public:
    /// Records the start position.
    void Start() override;
    /// Moves z by frame time x sin(3 x game time) x 10.
    void Update() override;

  private:
    engine::Vec3 pI{0};
};

}  // namespace game
