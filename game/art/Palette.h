// Palette: the part colours the game's models share (alpha 0: a part that keeps its own colour,
// whatever the material; engine::meshparts::kTinted is the part that takes it).
#pragma once

#include "engine/core/Math.h"

namespace game::art {

inline const engine::Vec4 kWood{0.45f, 0.30f, 0.18f, 0};
inline const engine::Vec4 kDarkWood{0.30f, 0.20f, 0.12f, 0};
inline const engine::Vec4 kIron{0.25f, 0.26f, 0.30f, 0};
inline const engine::Vec4 kRockGrey{0.50f, 0.53f, 0.58f, 0};
inline const engine::Vec4 kCloth{0.96f, 0.95f, 0.90f, 0};
inline const engine::Vec4 kSnowCap{0.97f, 0.98f, 1.0f, 0};
inline const engine::Vec4 kDoor{0.18f, 0.22f, 0.30f, 0};
inline const engine::Vec4 kIce{0.80f, 0.92f, 1.0f, 0};

}  // namespace game::art
