// The places the player pays for or uses: the igloo and its first courses, the tent, the
// cargo ship, the portal's ring and the ring round an interaction pad.
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "game/art/Palette.h"

namespace game::art {

namespace {

using namespace engine;
using namespace engine::meshparts;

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

// the first courses of an igloo's ice blocks
Mesh IglooBuild() {
    Builder b;
    const int n = 14;
    for (int course = 0; course < 2; ++course)
        for (int i = 0; i < n; ++i) {
            if (course == 1 && (i < 4 || i > 11)) continue;  // the second course is half laid
            const float a = 2 * kPi * (float(i) + 0.5f * float(course)) / float(n);
            const float r = 1.95f - 0.18f * float(course);
            b.Box(At({std::cos(a) * r, 0.21f + 0.42f * float(course), std::sin(a) * r},
                     {0.32f, 0.4f, 0.8f}, {0, -glm::degrees(a), 0}),
                  (i + course) % 3 ? kTinted : kIce);
        }
    b.Box(At({2.6f, 0.2f, -1.2f}, {0.8f, 0.4f, 0.35f}, {0, 20, 0}), kIce);
    b.Box(At({2.5f, 0.6f, -1.2f}, {0.8f, 0.4f, 0.35f}, {0, 35, 0}), kTinted);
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

// an upright ring 2.2 high facing along z, on a low plinth
Mesh PortalRing() {
    Builder b;
    const int n = 20;
    const float r = 1.0f, y0 = 1.15f;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (float(i) + 0.5f) / float(n);
        const float len = 2 * kPi * r / float(n) * 1.08f;
        b.Box(At({std::cos(a) * r, y0 + std::sin(a) * r, 0}, {len, 0.16f, 0.22f},
                 {0, 0, glm::degrees(a) + 90}),
              kTinted);
    }
    b.Box(At({0, 0.06f, 0}, {1.6f, 0.12f, 0.7f}), kRockGrey);
    return b.mesh;
}

// a flat ring 1 across, 0.08 wide: the edge of an interaction pad
Mesh Ring() {
    Builder b;
    const int n = 40;
    const uint32_t base = static_cast<uint32_t>(b.mesh.vertices.size());
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        const Vec3 d(std::cos(a), 0, std::sin(a));
        b.Vertex(Mat4(1), d * 0.5f + Vec3(0, 0.02f, 0), {float(i) / n, 1}, kTinted);
        b.Vertex(Mat4(1), d * 0.42f + Vec3(0, 0.02f, 0), {float(i) / n, 0}, kTinted);
        b.Vertex(Mat4(1), d * 0.5f, {float(i) / n, 1}, kTinted);
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t o0 = base + 3 * i, i0 = o0 + 1, g0 = o0 + 2, o1 = o0 + 3, i1 = o1 + 1,
                       g1 = o1 + 2;
        b.Tri(o0, i0, i1, false);
        b.Tri(o0, i1, o1, false);
        b.Tri(g0, o0, o1, false);  // the outer edge, down to the ground
        b.Tri(g0, o1, g1, false);
    }
    return b.mesh;
}

}  // namespace

FM_REGISTER_MODEL("Tent", Tent);
FM_REGISTER_MODEL("Igloo", Igloo);
FM_REGISTER_MODEL("IglooBuild", IglooBuild);
FM_REGISTER_MODEL("Ship", Ship);
FM_REGISTER_MODEL("PortalRing", PortalRing);
FM_REGISTER_MODEL("Ring", Ring);

}  // namespace game::art
