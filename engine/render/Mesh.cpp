/*
 * Derives normals, tangents and bounds from a mesh's vertices and triangles, and checks that its
 * arrays agree. Both recalculations sum a contribution per triangle into its corners and then
 * normalise per vertex, so shared vertices come out smooth. They skip triangles with out-of-range
 * indices, which IsValid reports.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    const size_t n = vertices.size();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised: the cross product's length weights the face by its area.
        const Vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& v : normals) {
        const float len = glm::length(v);
        // A vertex with no faces, or whose faces cancel out, points up instead of dividing by
        // zero.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
}

void Mesh::RecalculateTangents() {
    // Only a differing count triggers this, so after moving vertices call RecalculateNormals
    // first.
    if (normals.size() != vertices.size()) RecalculateNormals();
    const size_t n = vertices.size();
    std::vector<Vec3> tan(n, Vec3(0)), bitan(n, Vec3(0));
    if (uv.size() == n) {
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            const Vec3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
            const Vec2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // The triangle's uvs lie on a line or a point, so they give no direction and the
            // division would blow up.
            if (std::abs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            // Solves for the position change per unit of u (t) and v (bt): edges (2,0,0) and
            // (0,3,0) with uv steps (1,0) and (0,1) give exactly those edges.
            const Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
            const Vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t v : {a, b, c}) {
                tan[v] += t;
                bitan[v] += bt;
            }
        }
    }
    tangents.assign(n, Vec4(1, 0, 0, 1));
    for (size_t v = 0; v < n; ++v) {
        const Vec3 nrm = normals[v];
        Vec3 t = tan[v] - nrm * glm::dot(nrm, tan[v]);  // Gram-Schmidt against the normal
        if (glm::length(t) < 1e-12f) {
            // No uv direction: any axis across the normal.
            t = std::abs(nrm.x) < 0.9f ? glm::cross(nrm, Vec3(1, 0, 0))
                                       : glm::cross(nrm, Vec3(0, 1, 0));
            // The second cross leaves the part of the axis lying across the normal: for (0,1,0)
            // the first gives (0,0,-1), this one (1,0,0).
            t = glm::cross(t, nrm);
        }
        t = glm::normalize(t);
        // w is -1 where the uvs are mirrored, so cross(normal, tangent) * w follows the direction
        // of growing v.
        const float w = glm::dot(glm::cross(nrm, t), bitan[v]) < 0 ? -1.0f : 1.0f;
        tangents[v] = Vec4(t, w);
    }
}

Bounds Mesh::GetBounds() const {
    if (vertices.empty()) return {};
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

bool Mesh::IsValid() const {
    const size_t n = vertices.size();
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= n) return false;
    // Each per-vertex array may be left empty, but a partly filled one is invalid.
    auto fits = [n](size_t count) { return count == 0 || count == n; };
    return fits(normals.size()) && fits(tangents.size()) && fits(uv.size()) && fits(colors.size());
}

}  // namespace engine
