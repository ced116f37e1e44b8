/*
 * Builds a Bullet sphere from the collider's radius, centre and scale, and lists the fields that
 * shape depends on.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/RegisterComponent.h"
#include "engine/physics/PhysicsState.h"

namespace engine {

FM_REGISTER_COMPONENT(SphereCollider);

bool SphereCollider::BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const {
    if (radius < 0) {
        error = "radius must not be negative";
        return false;
    }
    const Vec3 s = glm::abs(scale);
    out.shape = std::make_unique<btSphereShape>(radius * std::max({s.x, s.y, s.z}));
    // The signed scale mirrors the centre, while the radius uses absolute values: 0.5 at scale (1,
    // -3, 2) gives 1.5.
    out.offset = center.Get() * scale;
    return true;
}

void SphereCollider::FillShapeKey(ShapeKey& key) const {
    key = {center->x, center->y, center->z, radius};
}

}  // namespace engine
