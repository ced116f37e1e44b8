// TextAnchor: the nine ways to place content in a box (text in its rectangle, children in a
// layout group).
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Where the anchor sits as fractions of the box: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

}  // namespace engine

FM_ENUM(engine::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
        {"LowerCenter", 7}, {"LowerRight", 8});
