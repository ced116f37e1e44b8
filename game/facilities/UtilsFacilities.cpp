// Utils: facility placement.
#include <cmath>

#include "engine/platform/Random.h"
#include "game/core/Utils.h"

namespace game {

// Picks a radius and an angle separately, then offsets x and z and keeps the center's height.
// Radius 2 at angle 0 gives center.x + 2.
engine::Vec3 Utils::GetRamdonBand(engine::Vec3 center, float radiusMin, float radiusMax) {
    const float r = engine::Random::Range(radiusMin, radiusMax);
    const float angle = engine::Random::Range(0.0f, 6.2831855f);
    return {center.x + r * std::cos(angle), center.y, center.z + r * std::sin(angle)};
}

}  // namespace game
