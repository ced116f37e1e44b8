// Ease: the easing curves tweens use to map elapsed time to progress.
#pragma once

#include "engine/data/Reflect.h"

namespace engine {

/// Easing curve of a tween; OutQuad is the default of every tween.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

/// Progress in [0, 1] for time fraction `t` (clamped to [0, 1]); 0 maps to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

}  // namespace engine

FM_ENUM(engine::Ease, {"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InOutQuad", 3},
        {"InCubic", 4}, {"OutCubic", 5}, {"InOutCubic", 6});
