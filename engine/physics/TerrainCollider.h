// TerrainCollider: a static height field. With a Terrain on the same object it takes that
// terrain's size, resolution and heights; otherwise its own fields, read the same way:
// `resolution` x `resolution` samples, row by row along +z, each row along +x, normalised to
// [0, 1] and scaled by size.y; the grid spans size.x by size.z from the object's position.
// Empty heights mean flat ground. Height data is compared by size and address each step: after
// changing the values in place, call Rebuild().
#pragma once

#include <vector>

#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/terrain/Terrain.h"

namespace engine {

class TerrainCollider : public Collider {
  public:
    /// Extent of the grid (x, z) and the height of a sample of 1 (y); ignored with a Terrain.
    Vec3 size{100, 10, 100};
    /// Samples per side (at least 2); ignored with a Terrain.
    int resolution = 2;
    /// resolution x resolution samples in [0, 1], rows along +z; empty = flat.
    std::vector<float> heights;

    /// Rebuilds the height field at the next physics step (after editing heights in place).
    void Rebuild() { ++version_; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("isTrigger", &Collider::isTrigger);
        b.Field("size", &TerrainCollider::size);
        FieldRule(b, &TerrainCollider::size, Terrain::SizeFits, Terrain::kSizeRule);
        b.Field("resolution", &TerrainCollider::resolution);
        FieldInRange(b, &TerrainCollider::resolution, 2, Terrain::kMaxResolution);
        b.Field("heights", &TerrainCollider::heights);
    }

  protected:
    bool BuildShape(const Vec3& scale, ShapeBuild& out, std::string& error) const override;
    void FillShapeKey(ShapeKey& key) const override;
    bool CanJoinBody() const override { return false; }
    bool IgnoresRotation() const override { return true; }
    bool ShapeKeyPolled() const override { return true; }

  private:
    int version_ = 0;
};

}  // namespace engine
