// UtilsGeometry: geometry helpers: object paths, bounds, screen boxes, mesh areas, angle ranges,
// mesh refreshes, picture comparison and navigation-mesh outlines.
#include "game/support/UtilsGeometry.h"

#include <cmath>
#include <map>

#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/support/Extensions.h"

namespace game {

using engine::Vec3;

std::string UtilsGeometry::FullPath(const engine::Transform& t) {
    std::string path = t.GetObject().name;
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent())
        path = p->GetObject().name + "/" + path;
    return path;
}

float UtilsGeometry::CalculateTriangleArea(Vec3 a, Vec3 b, Vec3 c) {
    // The cross product's length is the area of the parallelogram on the two sides, so half of it
    // is the triangle; corners in one line give 0.
    return 0.5f * glm::length(glm::cross(a - b, a - c));
}

float UtilsGeometry::CalculateSurfaceArea(const engine::Mesh& mesh) {
    const auto& idx = mesh.triangles;
    const auto& v = mesh.vertices;
    // Holds twice the area until the final halving, in double so that small triangles are not lost
    // to rounding against a large running sum.
    double sum = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
        sum += static_cast<double>(glm::length(glm::cross(b - a, c - a)));
    }
    return static_cast<float>(0.5 * sum);
}

engine::Bounds UtilsGeometry::GetSelfBounds(const engine::SceneObject& g) {
    if (const auto* r = g.GetComponent<engine::MeshRenderer>()) return r->WorldBounds();
    return engine::Bounds(g.GetTransform().Position(), Vec3(0));
}

engine::Bounds UtilsGeometry::GetChildrenBounds(const engine::SceneObject& g) {
    const engine::Transform& t = g.GetTransform();
    if (t.ChildCount() == 0) return {};
    // Starting from a child's position rather than a default box keeps the world origin out of the
    // result; the point itself stays inside the box even when no renderer covers it.
    engine::Bounds b(t.GetChild(0)->Position(), Vec3(0));
    // The search also returns a renderer on the object itself, hence the check that leaves it out.
    for (const engine::MeshRenderer* r : g.GetComponentsInChildren<engine::MeshRenderer>(false))
        if (&r->GetObject() != &g) b.Encapsulate(r->WorldBounds());
    return b;
}

Vec3 UtilsGeometry::NormalizeRot(Vec3 rot) {
    for (int i = 0; i < 3; ++i) {
        float& v = rot[i];
        if (!std::isfinite(v)) continue;  // a loop on infinity would never end
        // Takes off just enough whole turns in one step: 190 needs ceil(10 / 360) = 1 and becomes
        // -170, while 900 needs ceil(720 / 360) = 2 and becomes 180.
        if (v > 180) v -= 360.0f * std::ceil((v - 180) / 360.0f);
        if (v < -180) v += 360.0f * std::ceil((-180 - v) / 360.0f);
    }
    return rot;
}

void UtilsGeometry::UpdateMesh(engine::SceneObject& a) {
    for (engine::MeshRenderer* r : a.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const std::shared_ptr<const engine::Mesh> shared = r->SharedMesh();
        if (!shared) continue;
        // The shared mesh is const and other renderers may use it too, so the recalculation works
        // on a copy. Renderers that shared one mesh each end up with their own.
        auto mesh = std::make_shared<engine::Mesh>(*shared);
        mesh->RecalculateNormals();
        mesh->RecalculateTangents();
        r->SetSharedMesh(std::move(mesh));
    }
}

engine::Vec4 UtilsGeometry::GetScreenBox(const engine::SceneObject& g) {
    const engine::Camera* cam = engine::Camera::Main(g.GetScene());
    if (!cam) {
        engine::Log::Error("Utils.GetScreenBox: the scene has no main camera");
        return engine::Vec4(0);
    }
    const engine::Bounds b = GetSelfBounds(g);
    const Vec3 lo = b.Min(), hi = b.Max();
    // Inverted infinities let the first corner set all four limits.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the high or low side on x, y and z: i = 5 (binary 101)
        // gives hi.x, lo.y, hi.z.
        const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vec3 p = cam->WorldToScreenPoint(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX, maxY};
}

bool UtilsGeometry::CompareTexture2D(const engine::Texture2D& a, const engine::Texture2D& b,
                                     float tolerance) {
    const std::vector<engine::Vec4> pa = a.GetPixels(), pb = b.GetPixels();
    if (pa.size() != pb.size()) return false;
    constexpr float kSame = 1e-10f;
    int differing = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        const engine::Vec4 d = pa[i] - pb[i];
        // Compares squared distance to spare a square root; 1e-10 corresponds to a distance of
        // 1e-5 over the four channels.
        if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a >= kSame) ++differing;
    }
    const float ratio = static_cast<float>(differing) / static_cast<float>(pa.size());
    // Written as "does not exceed" so that 0 / 0 (two empty pictures) counts as equal.
    return !(ratio > tolerance);
}

std::vector<UtilsGeometry::Edge> UtilsGeometry::ExtractEdge(
    const engine::NavMeshTriangulation& mesh) {
    // Maps a position to the index of the first vertex found there. Triangles that meet along a
    // side may each have their own copies of its corners, and without merging them that side would
    // pass for two outline edges.
    Extensions::Vec3IntMap representatives;
    for (size_t j = 0; j < mesh.vertices.size(); ++j)
        if (!Extensions::ContainsEstimateKey(representatives, mesh.vertices[j]))
            representatives.TryAdd(mesh.vertices[j], static_cast<int>(j));

    // The map sorts edges by their indices, so this list is what keeps the order in which they
    // were first seen.
    std::vector<Edge> order;
    std::map<Edge, int> counts;
    const auto& idx = mesh.indices;
    const int n = static_cast<int>(mesh.vertices.size());
    // Edge puts the smaller index first, so a side walked as 1-2 by one triangle and 2-1 by its
    // neighbour lands on the same count.
    auto count = [&](int x, int y) {
        const Edge e(x, y);
        auto [it, added] = counts.emplace(e, 1);
        if (added)
            order.push_back(e);
        else
            ++it->second;
    };
    for (size_t j = 0; j + 2 < idx.size(); j += 3) {
        int r[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const int v = idx[j + k];
            // Once one index is out of range, ok stays false for the rest of the triangle; r may
            // then be partly unset, which is why the triangle is dropped before r is read.
            ok = ok && v >= 0 && v < n;
            if (ok) r[k] = Extensions::GetEstimateValue(representatives, mesh.vertices[size_t(v)]);
        }
        if (!ok) continue;
        count(r[0], r[1]);
        count(r[1], r[2]);
        count(r[2], r[0]);
    }
    // A side shared by two triangles has count 2 and is interior. Triangles (0, 1, 2) and (2, 1,
    // 3) share 1-2, which leaves 0-1, 0-2, 1-3 and 2-3.
    std::vector<Edge> outline;
    for (const Edge& e : order)
        if (counts[e] == 1) outline.push_back(e);
    return outline;
}

}  // namespace game
