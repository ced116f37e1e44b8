/*
 * Appends shapes to one growing mesh. Each shape works out points in its own unit space and hands
 * them to Vertex, which applies the matrix, while Tri joins them by index. Nothing is cleared
 * between calls, so shapes that compute indices start from the vertex count they found. Normals
 * and tangents are left empty and have to be calculated once the last shape is in.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::meshparts {

// The product acts on a point from right to left, so `scale` stretches the part along its own axes
// before it is turned, and `p` is where its origin ends up.
Mat4 At(Vec3 p, Vec3 scale, Vec3 eulerDeg) {
    Mat4 m = glm::translate(Mat4(1), p);
    m = m * glm::mat4_cast(QuatFromEuler(eulerDeg));
    return glm::scale(m, scale);
}

// Pushes to three lists together, which keeps uvs and colours at one per vertex. The w of 1 lets
// the matrix's translation act on the point.
uint32_t Builder::Vertex(const Mat4& m, Vec3 p, Vec2 uv, Vec4 c) {
    mesh.vertices.push_back(Vec3(m * Vec4(p, 1)));
    mesh.uv.push_back(uv);
    mesh.colors.push_back(c);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

void Builder::Tri(uint32_t a, uint32_t b, uint32_t c, bool flip) {
    if (flip) std::swap(b, c);
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

// Each face gets four vertices of its own, 24 in all, so no vertex normal is averaged across the
// box's edges.
void Builder::Box(const Mat4& m, Vec4 c) {
    static const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const bool flip = Mirrors(m);
    for (const Vec3& f : n) {
        // Two axes across the face, chosen so (u x v) points along the face normal.
        const Vec3 u = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), f);
        const Vec3 v = glm::cross(f, u);
        const Vec3 o = f * 0.5f;
        const uint32_t a = Vertex(m, o - u * 0.5f - v * 0.5f, {0, 0}, c);
        const uint32_t b = Vertex(m, o + u * 0.5f - v * 0.5f, {1, 0}, c);
        const uint32_t d = Vertex(m, o + u * 0.5f + v * 0.5f, {1, 1}, c);
        const uint32_t e = Vertex(m, o - u * 0.5f + v * 0.5f, {0, 1}, c);
        Tri(a, d, b, flip);
        Tri(a, e, d, flip);
    }
}

// `segments` divides the full turn, so it must be positive. Columns 0 and `segments` lie at the
// same place but carry u = 0 and u = 1; sharing one column would squeeze the whole texture
// backwards into the last segment.
void Builder::Cylinder(const Mat4& m, int segments, Vec4 c, float top, bool caps) {
    const bool flip = Mirrors(m);
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        const Vec3 dir(std::cos(a), 0, std::sin(a));
        Vertex(m, dir * 0.5f + Vec3(0, -0.5f, 0), {float(i) / float(segments), 0}, c);
        Vertex(m, dir * (0.5f * top) + Vec3(0, 0.5f, 0), {float(i) / float(segments), 1}, c);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        Tri(b0, t1, b1, !flip);
        // With top = 0 the upper ring shrinks to a point, so t0 and t1 coincide and this triangle
        // would have no area.
        if (top > 0) Tri(b0, t0, t1, !flip);
    }
    if (!caps) return;
    for (int side = 0; side < 2; ++side) {
        const float y = side ? 0.5f : -0.5f;
        const float r = side ? 0.5f * top : 0.5f;
        if (r <= 0) continue;
        // The caps repeat the ring with new vertices, so their normals stay apart from the wall's.
        const uint32_t centre = Vertex(m, {0, y, 0}, {0.5f, 0.5f}, c);
        const uint32_t ring = static_cast<uint32_t>(mesh.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * kPi * float(i) / float(segments);
            Vertex(m, {std::cos(a) * r, y, std::sin(a) * r},
                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, c);
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = ring + i, b = ring + (i + 1) % segments;
            Tri(centre, a, b, side ? !flip : flip);
        }
    }
}

void Builder::Sphere(const Mat4& m, int rings, int segments, Vec4 c, bool upperHalf) {
    const bool flip = Mirrors(m);
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    const float start = upperHalf ? 0.5f * kPi : 0.0f;
    for (int r = 0; r <= rings; ++r) {
        const float theta = start + (kPi - start) * float(r) / float(rings);  // from the top
        // phiTop is the angle from +y. In the half sphere theta goes from pi/2 to pi, so phiTop
        // falls from pi/2 to 0 and y rises from 0 to 0.5.
        const float phiTop = kPi - theta;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * float(s) / float(segments);
            const Vec3 p(std::sin(phiTop) * std::cos(phi), std::cos(phiTop),
                         std::sin(phiTop) * std::sin(phi));
            Vertex(m, p * 0.5f, {float(s) / float(segments), float(r) / float(rings)}, c);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + r * (segments + 1) + s, b = a + 1;
            const uint32_t d = a + (segments + 1), e = d + 1;
            Tri(a, e, b, flip);
            Tri(a, d, e, flip);
        }
    }
    if (upperHalf) {  // close the bottom
        const uint32_t centre = Vertex(m, {0, 0, 0}, {0.5f, 0.5f}, c);
        const uint32_t ring = base + rings * (segments + 1);
        for (int s = 0; s < segments; ++s) Tri(centre, ring + s, ring + s + 1, !flip);
    }
}

// Neighbouring cells share their corners: cells = 10 gives 11 x 11 = 121 vertices and 200
// triangles, with uv going from 0 to 1 once over the whole quad.
void Builder::Quad(const Mat4& m, Vec4 c, int cells) {
    const bool flip = Mirrors(m);
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const Vec2 uv(float(x) / float(cells), float(z) / float(cells));
            Vertex(m, {uv.x - 0.5f, 0, uv.y - 0.5f}, uv, c);
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = base + z * (cells + 1) + x, b = a + 1, d = a + cells + 1, e = d + 1;
            Tri(a, d, e, flip);
            Tri(a, e, b, flip);
        }
}

// The outline must run at rising angle, from +x towards +z, for the faces to wind outward, and the
// origin must see every point of it, since both ends are fans round the centre. Fewer than three
// points add nothing.
void Builder::Prism(const Mat4& m, const std::vector<Vec2>& outline, Vec4 c) {
    const bool flip = Mirrors(m);
    const uint32_t n = static_cast<uint32_t>(outline.size());
    if (n < 3) return;
    for (int side = 0; side < 2; ++side) {  // bottom and top, fanned from the centre
        const float y = float(side);
        const uint32_t centre = Vertex(m, {0, y, 0}, {0.5f, 0.5f}, c);
        const uint32_t ring = static_cast<uint32_t>(mesh.vertices.size());
        for (const Vec2& p : outline) Vertex(m, {p.x, y, p.y}, {p.x + 0.5f, p.y + 0.5f}, c);
        for (uint32_t i = 0; i < n; ++i)
            Tri(centre, ring + i, ring + (i + 1) % n, side ? flip : !flip);
    }
    // Every wall has its own four vertices, so the corners between walls stay sharp; % n joins the
    // last point to the first.
    for (uint32_t i = 0; i < n; ++i) {  // walls
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        const uint32_t a0 = Vertex(m, {a.x, 0, a.y}, {0, 0}, c),
                       b0 = Vertex(m, {b.x, 0, b.y}, {1, 0}, c);
        const uint32_t a1 = Vertex(m, {a.x, 1, a.y}, {0, 1}, c),
                       b1 = Vertex(m, {b.x, 1, b.y}, {1, 1}, c);
        Tri(a0, b1, b0, !flip);
        Tri(a0, a1, b1, !flip);
    }
}

}  // namespace engine::meshparts
