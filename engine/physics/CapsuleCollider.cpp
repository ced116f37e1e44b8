/*
 * Turns the collider's numbers into a Bullet capsule and into the key of values that shape depends
 * on. Bad numbers return false with the reason in `error`, before `out` is touched.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/RegisterComponent.h"
#include "engine/physics/PhysicsState.h"

namespace engine {

FM_REGISTER_COMPONENT(CapsuleCollider);

bool CapsuleCollider::BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const {
    if (radius < 0 || height < 0) {
        error = "radius and height must not be negative";
        return false;
    }
    if (direction < 0 || direction > 2) {
        error = "direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction);
        return false;
    }
    const Vec3 s = glm::abs(scale);
    const int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
    const float r = radius * std::max(s[b], s[c]);
    // Bullet takes the length between the cap centres, so both caps come off the whole length:
    // height 2 and radius 0.5 at scale 1 leave 1. A height below the diameter clamps to 0, which
    // leaves a sphere.
    const float cylinder = std::max(0.0f, height * s[a] - 2 * r);
    if (direction == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.offset = center.Get() * scale;
    return true;
}

void CapsuleCollider::FillShapeKey(ShapeKey& key) const {
    key = {center->x, center->y, center->z, radius, height, static_cast<float>(direction)};
}

}  // namespace engine
