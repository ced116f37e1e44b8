// BoxCollider: an oriented box around the object's origin.
#pragma once

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    /// Box centre in the object's space (scaled with it).
    Watched<Vec3> center{*this, Vec3(0)};
    /// Edge lengths in the object's space (scaled with it); none may be negative.
    Watched<Vec3> size{*this, Vec3(1)};

    template <class B>
    static void Reflect(B& b) {
        b.Field("isTrigger", &Collider::isTrigger);
        b.Field("center", &BoxCollider::center);
        b.Field("size", &BoxCollider::size);
        FieldAtLeast(b, &BoxCollider::size, Vec3(0));
    }

  protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
};

}  // namespace engine
