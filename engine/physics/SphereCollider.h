// SphereCollider: a sphere; its radius scales with the largest axis of the object's scale.
#pragma once

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    /// Sphere centre in the object's space (scaled with it).
    Watched<Vec3> center{*this, Vec3(0)};
    /// Radius before scaling; must not be negative.
    Watched<float> radius{*this, 0.5f};

    template <class B>
    static void Reflect(B& b) {
        b.Field("isTrigger", &Collider::isTrigger);
        b.Field("center", &SphereCollider::center);
        b.Field("radius", &SphereCollider::radius);
        FieldAtLeast(b, &SphereCollider::radius, 0.0f);
    }

  protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
};

}  // namespace engine
