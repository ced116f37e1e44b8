// Terrain: a height-field ground with its material template. Heights are a square grid of
// `resolution` x `resolution` samples (row by row along +z, each row along +x), normalised to
// [0, 1] and scaled by size.y; the grid spans size.x by size.z from the object's position.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"

namespace engine {

class Terrain : public Component {
  public:
    /// The largest grid side, in world units (the levels' islands are under 100): beyond it
    /// floats lose the ground's detail, and the navigation mesh and physics cannot hold it.
    static constexpr float kMaxSide = 10000;
    /// The most samples per side (heights take resolution squared floats).
    static constexpr int kMaxResolution = 4097;
    /// Whether `size` can be a grid: x and z in (0, kMaxSide], y in [0, kMaxSide].
    static bool SizeFits(const Vec3& size) {
        return size.x > 0 && size.z > 0 && size.y >= 0 && size.x <= kMaxSide &&
               size.y <= kMaxSide && size.z <= kMaxSide;
    }
    static constexpr const char* kSizeRule =
        "must be above 0 on x and z, at least 0 on y, and at most 10000 on each";

    Vec3 size{100, 10, 100};
    int resolution = 2;
    std::vector<float> heights;  // empty: flat at height 0
    AssetRef<Material> materialTemplate;

    /// World height of the surface under a world point (clamped to the grid's edge).
    float SampleHeight(const Vec3& world) const;
    /// Height sample (row z, column x), in world units above the object.
    float HeightAt(int x, int z) const;
    /// Why the data cannot make a height field ("" when it can).
    std::string DataError() const;
    /// The heights must fill the grid: said when the scene is loaded (and by `validate`).
    void Validate(std::vector<std::string>& errors) const override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("size", &Terrain::size);
        FieldRule(b, &Terrain::size, SizeFits, kSizeRule);
        b.Field("resolution", &Terrain::resolution);
        FieldInRange(b, &Terrain::resolution, 2, kMaxResolution);
        b.Field("heights", &Terrain::heights);
        b.Field("materialTemplate", &Terrain::materialTemplate);
    }
};

}  // namespace engine
