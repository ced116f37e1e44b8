/*
 * Builds two ground shapes by pushing vertices in the y = 0 plane and joining them with
 * double-sided triangles. Finish then fills the remaining per-vertex arrays and moves the mesh
 * into a shared constant one, so it has to come last.
 */
#include "game/ui/MarkerMesh.h"

#include <cmath>

namespace game {

namespace {

// Both faces, so the shape shows from above whatever the winding convention.
void Both(engine::Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.triangles.insert(m.triangles.end(), {a, b, c, a, c, b});
}

// Sizes the arrays from the final vertex count and leaves the caller's mesh moved from.
std::shared_ptr<const engine::Mesh> Finish(engine::Mesh& m) {
    m.normals.assign(m.vertices.size(), engine::Vec3(0, 1, 0));
    m.colors.assign(m.vertices.size(), engine::Vec4(1));
    m.uv.assign(m.vertices.size(), engine::Vec2(0));
    return std::make_shared<const engine::Mesh>(std::move(m));
}

}  // namespace

std::shared_ptr<const engine::Mesh> MarkerMesh::Ring(float inner, float outer, int segments) {
    engine::Mesh m;
    segments = segments < 3 ? 3 : segments;
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * float(i) / float(segments);
        m.vertices.push_back({std::cos(a) * inner, 0, std::sin(a) * inner});
        m.vertices.push_back({std::cos(a) * outer, 0, std::sin(a) * outer});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = uint32_t(2 * i), b = a + 1;
        // The modulo closes the ring: with 3 segments the last piece joins vertices 4 and 5 to 0
        // and 1.
        const uint32_t c = uint32_t(2 * ((i + 1) % segments)), d = c + 1;
        Both(m, a, b, d);
        Both(m, a, d, c);
    }
    return Finish(m);
}

std::shared_ptr<const engine::Mesh> MarkerMesh::Arrow(float length, float width) {
    engine::Mesh m;
    // The shaft value is half a width: length 2 and width 1 give a shaft 0.7 wide and 1.1 long.
    const float head = length * 0.45f, shaft = width * 0.35f;
    m.vertices = {{-shaft, 0, 0},
                  {shaft, 0, 0},
                  {shaft, 0, length - head},
                  {-shaft, 0, length - head},
                  {-width * 0.5f, 0, length - head},
                  {width * 0.5f, 0, length - head},
                  {0, 0, length}};
    Both(m, 0, 1, 2);
    Both(m, 0, 2, 3);
    Both(m, 4, 5, 6);
    return Finish(m);
}

}  // namespace game
