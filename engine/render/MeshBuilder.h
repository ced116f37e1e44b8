// MeshBuilder: appends simple parts (boxes, frustums, spheres, quads, extruded outlines), each
// placed by a matrix, to one mesh; the models of the library (Model.h) are made with it. Vertex
// colours: alpha 1 takes the material's colour, alpha 0 keeps the part's own colour.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine::meshparts {

constexpr float kPi = 3.14159265f;

/// The colour of a part that takes the material's colour.
inline const Vec4 kTinted{1, 1, 1, 1};

/// Translation, then rotation by Euler degrees, then scale.
Mat4 At(Vec3 p, Vec3 scale = Vec3(1), Vec3 eulerDeg = Vec3(0));

class Builder {
  public:
    Mesh mesh;

    uint32_t Vertex(const Mat4& m, Vec3 p, Vec2 uv, Vec4 c);
    void Tri(uint32_t a, uint32_t b, uint32_t c, bool flip);
    // Winding: triangles are counter-clockwise seen from outside in a left-handed world, i.e.
    // clockwise in the right-handed sense; a mirroring matrix flips them back.
    static bool Mirrors(const Mat4& m) { return glm::determinant(Mat4(m)) < 0; }

    /// Unit box centred on the origin.
    void Box(const Mat4& m, Vec4 c);
    /// Frustum of radius 0.5 at y = -0.5 and 0.5 * top at y = 0.5, with caps.
    void Cylinder(const Mat4& m, int segments, Vec4 c, float top = 1.0f, bool caps = true);
    /// Sphere of radius 0.5 (or its upper half, y >= 0).
    void Sphere(const Mat4& m, int rings, int segments, Vec4 c, bool upperHalf = false);
    /// Flat quad of 1 x 1 on the xz plane, facing up.
    void Quad(const Mat4& m, Vec4 c, int cells = 1);
    /// An outline on the xz plane (star-shaped round the origin) raised from y = 0 to y = 1.
    void Prism(const Mat4& m, const std::vector<Vec2>& outline, Vec4 c);
};

}  // namespace engine::meshparts
