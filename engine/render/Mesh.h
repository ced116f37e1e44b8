// Mesh: triangle data the renderer draws (positions, normals, tangents, uvs, vertex colours and
// three indices per triangle). Plain data, no GPU state: the front end uploads it and notices a
// new mesh by its identity, so a changed mesh is assigned back as a new shared mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh {
  public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;   // one per vertex, or empty
    std::vector<Vec4> tangents;  // one per vertex (w = handedness), or empty
    std::vector<Vec2> uv;        // one per vertex, or empty
    std::vector<Vec4> colors;    // one per vertex (multiplied with the material), or empty
    std::vector<uint32_t> triangles;

    /// Area-weighted vertex normals from the triangles (vertices shared by faces are smoothed,
    /// unshared ones keep their face's normal). Triangles naming a missing vertex are skipped.
    void RecalculateNormals();
    /// Tangents along +u from the uvs and normals (x axis where a vertex has no uv).
    /// Recalculates the normals first when there are none.
    void RecalculateTangents();
    /// The box around every vertex (all zero for an empty mesh).
    Bounds GetBounds() const;
    /// Whether every index names a vertex and the counts of per-vertex lists match.
    bool IsValid() const;
};

}  // namespace engine
