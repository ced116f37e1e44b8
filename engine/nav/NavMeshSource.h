// NavMeshSource: marks its object as static geometry for the navigation mesh, in one of three
// shapes given in the object's local space (its transform places them in the world):
//   Box         `center`, `size`: a solid box; its top is walkable, its sides block.
//   HeightField a grid of `heights` with `columns` samples per row along x and rows along z,
//               spread over `size.x` by `size.z` around `center`; height = center.y +
//               sample * size.y (so samples may be normalised 0..1 as terrains keep them).
//   Triangles   `vertices` and `indices` (three per triangle), either winding.
//   Terrain     the Terrain component on the same object, as it lies (its own grid, size and
//               position; `center` and `size` are not used).
// With `walkable` false the shape only blocks: nothing on it becomes walkable. Triangles lying
// wholly below `walkableAbove` (a world height) are left out: an island's terrain gives the
// mesh its land, not the sea bed round it.
// Read when the scene's NavigationWorld builds. Enabling or disabling one (or its object)
// rebuilds the mesh at the next frame; moving or editing one needs another Build().
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshSource : public Component {
  public:
    enum class Shape { Box = 0, HeightField = 1, Triangles = 2, Terrain = 3 };

    Shape shape = Shape::Box;
    Vec3 center{0};
    Vec3 size{1};
    std::vector<float> heights;
    int columns = 0;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    bool walkable = true;
    float walkableAbove = -1e9f;

    /// Adds this source's triangles, in world space, to `geometry`. False with a one-line
    /// reason (nothing added) when the shape's data is inconsistent.
    bool AppendTo(NavMeshBuilder::Geometry& geometry, std::string& error) const;

    /// Refuses shape data that cannot make triangles (at load, naming the object).
    void Validate(std::vector<std::string>& errors) const override;
    /// Tells the scene's NavigationWorld that the walkable geometry changed.
    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Reflect(B& b) {
        b.Field("shape", &NavMeshSource::shape);
        b.Field("center", &NavMeshSource::center);
        b.Field("size", &NavMeshSource::size);
        b.Field("heights", &NavMeshSource::heights);
        b.Field("columns", &NavMeshSource::columns);
        b.Field("vertices", &NavMeshSource::vertices);
        b.Field("indices", &NavMeshSource::indices);
        b.Field("walkable", &NavMeshSource::walkable);
        b.Field("walkableAbove", &NavMeshSource::walkableAbove);
    }
};

}  // namespace engine

FM_ENUM(engine::NavMeshSource::Shape, {"Box", 0}, {"HeightField", 1}, {"Triangles", 2},
        {"Terrain", 3});
