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

    template <class B>
    static void Reflect(B& b) {
        b.Field("size", &Terrain::size);
        b.Field("resolution", &Terrain::resolution);
        b.Field("heights", &Terrain::heights);
        b.Field("materialTemplate", &Terrain::materialTemplate);
    }
};

}  // namespace engine
