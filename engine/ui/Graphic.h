// Graphic: the base of UI parts that draw something (images and texts): a colour with alpha.
// Fade tweens drive the alpha.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
  public:
    /// Tint, alpha included (0 transparent .. 1 opaque).
    Vec4 color{1, 1, 1, 1};

    float Alpha() const { return color.a; }
    /// Sets only the alpha of `color`.
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace engine
