// CapsuleCollider: a capsule along one local axis; `height` is the whole length, caps included.
#pragma once

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    /// Capsule centre in the object's space (scaled with it).
    Watched<Vec3> center{*this, Vec3(0)};
    /// Radius of the caps, scaled by the larger of the two cross axes.
    Watched<float> radius{*this, 0.5f};
    /// Whole length along `direction`, caps included.
    Watched<float> height{*this, 2.0f};
    /// Local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    Watched<int> direction{*this, 1};

    template <class B>
    static void Reflect(B& b) {
        b.Field("isTrigger", &Collider::isTrigger);
        b.Field("center", &CapsuleCollider::center);
        b.Field("radius", &CapsuleCollider::radius);
        FieldAtLeast(b, &CapsuleCollider::radius, 0.0f);
        b.Field("height", &CapsuleCollider::height);
        FieldAtLeast(b, &CapsuleCollider::height, 0.0f);
        b.Field("direction", &CapsuleCollider::direction);
        FieldInRange(b, &CapsuleCollider::direction, 0, 2);
    }

  protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
};

}  // namespace engine
