#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// Part colours of the composed models.
const Vec4 kTinted{1, 1, 1, 1};
const Vec4 kWood{0.45f, 0.30f, 0.18f, 0};
const Vec4 kDarkWood{0.30f, 0.20f, 0.12f, 0};
const Vec4 kIron{0.25f, 0.26f, 0.30f, 0};
const Vec4 kRockGrey{0.50f, 0.53f, 0.58f, 0};
const Vec4 kCloth{0.96f, 0.95f, 0.90f, 0};
const Vec4 kSnowCap{0.97f, 0.98f, 1.0f, 0};
const Vec4 kDoor{0.18f, 0.22f, 0.30f, 0};

Mat4 At(Vec3 p, Vec3 scale = Vec3(1), Vec3 eulerDeg = Vec3(0)) {
    Mat4 m = glm::translate(Mat4(1), p);
    m = m * glm::mat4_cast(QuatFromEuler(eulerDeg));
    return glm::scale(m, scale);
}

// Appends parts to one mesh, each placed by a matrix.
class Builder {
  public:
    Mesh mesh;

    uint32_t Vertex(const Mat4& m, Vec3 p, Vec2 uv, Vec4 c) {
        mesh.vertices.push_back(Vec3(m * Vec4(p, 1)));
        mesh.uv.push_back(uv);
        mesh.colors.push_back(c);
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c, bool flip) {
        if (flip) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }
    // Winding: triangles are counter-clockwise seen from outside in a left-handed world, i.e.
    // clockwise in the right-handed sense; a mirroring matrix flips them back.
    static bool Mirrors(const Mat4& m) { return glm::determinant(Mat4(m)) < 0; }

    /// Unit box centred on the origin.
    void Box(const Mat4& m, Vec4 c) {
        static const Vec3 n[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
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

    /// Frustum of radius 0.5 at y = -0.5 and 0.5 * top at y = 0.5, with caps.
    void Cylinder(const Mat4& m, int segments, Vec4 c, float top = 1.0f, bool caps = true) {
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
            if (top > 0) Tri(b0, t0, t1, !flip);
        }
        if (!caps) return;
        for (int side = 0; side < 2; ++side) {
            const float y = side ? 0.5f : -0.5f;
            const float r = side ? 0.5f * top : 0.5f;
            if (r <= 0) continue;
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

    /// Sphere of radius 0.5 (or its upper half, y >= 0).
    void Sphere(const Mat4& m, int rings, int segments, Vec4 c, bool upperHalf = false) {
        const bool flip = Mirrors(m);
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const float start = upperHalf ? 0.5f * kPi : 0.0f;
        for (int r = 0; r <= rings; ++r) {
            const float theta = start + (kPi - start) * float(r) / float(rings);  // from the top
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

    /// Flat quad of 1 x 1 on the xz plane, facing up.
    void Quad(const Mat4& m, Vec4 c, int cells = 1) {
        const bool flip = Mirrors(m);
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                const Vec2 uv(float(x) / float(cells), float(z) / float(cells));
                Vertex(m, {uv.x - 0.5f, 0, uv.y - 0.5f}, uv, c);
            }
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                const uint32_t a = base + z * (cells + 1) + x, b = a + 1, d = a + cells + 1,
                               e = d + 1;
                Tri(a, d, e, flip);
                Tri(a, e, b, flip);
            }
    }
};

Mesh Crystal() {
    Builder b;
    b.Cylinder(At({0, 0.12f, 0}, {1.5f, 0.25f, 1.4f}), 7, kRockGrey, 0.8f);
    struct Shard {
        Vec3 at;
        float height, width;
        Vec3 tilt;
    };
    const Shard shards[] = {{{0, 0.2f, 0}, 1.7f, 0.55f, {0, 10, 4}},
                            {{0.35f, 0.2f, 0.15f}, 1.15f, 0.4f, {18, 40, -22}},
                            {{-0.35f, 0.2f, -0.1f}, 1.3f, 0.42f, {-14, 70, 20}},
                            {{0.05f, 0.2f, -0.4f}, 0.9f, 0.33f, {-24, 15, -6}},
                            {{-0.2f, 0.2f, 0.38f}, 0.8f, 0.3f, {26, 0, 12}}};
    for (const Shard& s : shards) {
        const Mat4 base = At(s.at, Vec3(1), s.tilt);
        const float body = s.height * 0.72f;
        b.Cylinder(base * At({0, body * 0.5f, 0}, {s.width, body, s.width}), 6, kTinted, 1.0f,
                   false);
        b.Cylinder(
            base * At({0, body + (s.height - body) * 0.5f, 0}, {s.width, s.height - body, s.width}),
            6, kTinted, 0.0f, false);
    }
    return b.mesh;
}

Mesh Gem() {
    Builder b;
    b.Cylinder(At({0, 0.06f, 0}, {0.34f, 0.12f, 0.34f}), 6, kTinted, 0.7f);
    b.Cylinder(At({0, -0.09f, 0}, {0.34f, 0.18f, 0.34f}, {180, 0, 0}), 6, kTinted, 0.0f, false);
    return b.mesh;
}

Mesh Cart() {
    Builder b;
    // Open tub: floor and four walls, in the material's colour.
    b.Box(At({0, 0.32f, 0}, {0.8f, 0.08f, 1.1f}), kTinted);
    b.Box(At({0.38f, 0.55f, 0}, {0.06f, 0.42f, 1.1f}), kTinted);
    b.Box(At({-0.38f, 0.55f, 0}, {0.06f, 0.42f, 1.1f}), kTinted);
    b.Box(At({0, 0.55f, 0.52f}, {0.8f, 0.42f, 0.06f}), kTinted);
    b.Box(At({0, 0.55f, -0.52f}, {0.8f, 0.42f, 0.06f}), kTinted);
    b.Box(At({0, 0.78f, 0}, {0.86f, 0.05f, 1.16f}), kDarkWood);  // rim
    for (float x : {-0.45f, 0.45f})
        for (float z : {-0.35f, 0.35f})
            b.Cylinder(At({x, 0.18f, z}, {0.36f, 0.08f, 0.36f}, {0, 0, 90}), 10, kIron);
    b.Box(At({0, 0.18f, 0}, {0.9f, 0.05f, 0.05f}), kIron);
    return b.mesh;
}

Mesh Tent() {
    Builder b;
    // A ridge tent: two sloping cloth panels, the back wall, and poles.
    b.Box(At({0.62f, 0.75f, 0}, {0.06f, 1.8f, 2.6f}, {0, 0, 35}), kTinted);
    b.Box(At({-0.62f, 0.75f, 0}, {0.06f, 1.8f, 2.6f}, {0, 0, -35}), kTinted);
    b.Cylinder(At({0, 0.7f, -1.25f}, {2.2f, 1.4f, 0.08f}, {0, 0, 0}), 3, kTinted, 0.0f);
    b.Box(At({0, 0.5f, 1.26f}, {0.7f, 1.0f, 0.04f}), kDoor);
    for (float z : {-1.3f, 1.3f}) b.Cylinder(At({0, 0.8f, z}, {0.08f, 1.6f, 0.08f}), 5, kWood);
    b.Cylinder(At({0, 1.5f, 0}, {0.07f, 2.8f, 0.07f}, {90, 0, 0}), 5, kWood);
    return b.mesh;
}

Mesh Igloo() {
    Builder b;
    b.Sphere(At({0, 0, 0}, {4.2f, 3.4f, 4.2f}), 6, 14, kTinted, true);
    // Entrance tunnel: a half cylinder toward +z with a dark door.
    b.Box(At({0, 0.45f, 2.0f}, {1.5f, 0.9f, 1.6f}), kTinted);
    b.Cylinder(At({0, 0.9f, 2.0f}, {1.5f, 1.6f, 1.0f}, {90, 0, 0}), 12, kTinted);
    b.Box(At({0, 0.5f, 2.82f}, {0.9f, 1.0f, 0.04f}), kDoor);
    return b.mesh;
}

Mesh Ship() {
    Builder b;
    // Hull: a tapered box, bow toward +z.
    b.Cylinder(At({0, 0.6f, 0}, {2.6f, 1.2f, 8.0f}), 4, kTinted, 1.25f);
    b.Cylinder(At({0, 0.6f, 4.2f}, {1.6f, 1.2f, 1.4f}, {0, 45, 0}), 4, kTinted, 1.2f);
    b.Box(At({0, 1.25f, 0}, {2.9f, 0.1f, 7.6f}), kWood);      // deck
    b.Box(At({0, 1.7f, -2.6f}, {2.0f, 0.9f, 1.6f}), kCloth);  // cabin
    b.Box(At({0, 2.2f, -2.6f}, {2.3f, 0.12f, 1.9f}), kDarkWood);
    b.Cylinder(At({0, 3.6f, 0.6f}, {0.18f, 4.8f, 0.18f}), 6, kWood);
    b.Box(At({0, 3.9f, 0.75f}, {2.8f, 2.6f, 0.06f}), kCloth);
    b.Box(At({0, 1.45f, 3.5f}, {0.6f, 0.4f, 0.6f}), kDarkWood);  // crates on deck
    b.Box(At({0.6f, 1.45f, 2.6f}, {0.6f, 0.4f, 0.6f}), kWood);
    return b.mesh;
}

Mesh Tree() {
    Builder b;
    b.Cylinder(At({0, 0.5f, 0}, {0.35f, 1.0f, 0.35f}), 6, kWood);
    const float tiers[][3] = {{1.35f, 2.4f, 1.4f}, {2.2f, 1.8f, 1.2f}, {2.9f, 1.3f, 1.0f}};
    for (auto& t : tiers) {
        b.Cylinder(At({0, t[0], 0}, {t[1], t[2], t[1]}), 7, kTinted, 0.0f);
        b.Cylinder(At({0, t[0] + t[2] * 0.32f, 0}, {t[1] * 0.38f, t[2] * 0.36f, t[1] * 0.38f}), 7,
                   kSnowCap, 0.0f);
    }
    return b.mesh;
}

Mesh Rock() {
    Builder b;
    b.Sphere(At({0, 0.25f, 0}, {1.2f, 0.8f, 1.0f}, {0, 20, 8}), 3, 6, kTinted);
    b.Sphere(At({0.45f, 0.15f, 0.2f}, {0.6f, 0.45f, 0.55f}, {10, 60, 0}), 3, 5, kTinted);
    return b.mesh;
}

Mesh Capsule() {
    Builder b;
    b.Cylinder(At({0, 0, 0}, {1, 1, 1}), 16, kTinted, 1.0f, false);
    b.Sphere(At({0, 0.5f, 0}), 8, 16, kTinted, true);
    b.Sphere(At({0, -0.5f, 0}, {1, -1, 1}), 8, 16, kTinted, true);
    return b.mesh;
}

}  // namespace

Mesh PrimitiveMesh::Build(PrimitiveType type) {
    Mesh mesh;
    Builder b;
    switch (type) {
        case PrimitiveType::Box:
            b.Box(Mat4(1), kTinted);
            break;
        case PrimitiveType::Sphere:
            b.Sphere(Mat4(1), 8, 14, kTinted);
            break;
        case PrimitiveType::Cylinder:
            b.Cylinder(At({0, 0, 0}, {1, 2, 1}), 16, kTinted);
            break;
        case PrimitiveType::Capsule:
            b.mesh = Capsule();
            break;
        case PrimitiveType::Cone:
            b.Cylinder(Mat4(1), 12, kTinted, 0.0f);
            break;
        case PrimitiveType::Plane:
            b.Quad(At({0, 0, 0}, {10, 1, 10}), kTinted, 10);
            break;
        case PrimitiveType::Crystal:
            b.mesh = Crystal();
            break;
        case PrimitiveType::Gem:
            b.mesh = Gem();
            break;
        case PrimitiveType::Cart:
            b.mesh = Cart();
            break;
        case PrimitiveType::Tent:
            b.mesh = Tent();
            break;
        case PrimitiveType::Igloo:
            b.mesh = Igloo();
            break;
        case PrimitiveType::Ship:
            b.mesh = Ship();
            break;
        case PrimitiveType::Tree:
            b.mesh = Tree();
            break;
        case PrimitiveType::Rock:
            b.mesh = Rock();
            break;
    }
    mesh = std::move(b.mesh);
    mesh.RecalculateNormals();
    return mesh;
}

std::shared_ptr<const Mesh> PrimitiveMesh::Get(PrimitiveType type) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<const Mesh>, 14> cache;
    const size_t i = static_cast<size_t>(type);
    if (i >= cache.size()) return nullptr;
    std::lock_guard lock(mutex);
    if (!cache[i]) cache[i] = std::make_shared<const Mesh>(Build(type));
    return cache[i];
}

}  // namespace engine
