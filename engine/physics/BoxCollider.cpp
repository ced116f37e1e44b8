/*
 * Turns a box's size and center into a Bullet box shape plus offset, and packs the same two
 * unscaled fields into a shape key.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/FieldRules.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/PhysicsState.h"

namespace engine {

FM_REGISTER_COMPONENT(BoxCollider);

bool BoxCollider::BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const {
    const Vec3 size = this->size, center = this->center;
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        error = "size must not be negative";
        return false;
    }
    // Bullet takes half extents; abs accepts a mirroring scale, so size 2 at scale -3 gives 3.
    const Vec3 half = glm::abs(size * scale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    const float smallest = std::min({half.x, half.y, half.z});
    // The cap of 0.04 yields once the smallest half extent drops below 0.08: 0.02 gives 0.01.
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    out.shape = std::move(box);
    out.offset = center * scale;
    return true;
}

void BoxCollider::FillShapeKey(ShapeKey& key) const {
    const Vec3 c = center, s = size;
    key = {c.x, c.y, c.z, s.x, s.y, s.z};
}

}  // namespace engine
