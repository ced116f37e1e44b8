// The level themes' scenery: trees, rocks, sea ice (floes, icebergs, seracs, crevasses),
// snowmen, cabins, ice-fishing huts, log piles, reeds, lanterns and gulls.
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

// Alpha 0 makes a part keep its own colour whatever the material, as in Palette.h.
const Vec4 kCarrot{0.95f, 0.50f, 0.12f, 0};
const Vec4 kCoal{0.12f, 0.12f, 0.14f, 0};
const Vec4 kScarf{0.85f, 0.20f, 0.22f, 0};
const Vec4 kWindow{1.0f, 0.84f, 0.50f, 0};
const Vec4 kReed{0.66f, 0.56f, 0.34f, 0};

// A fixed pseudo-random number in [0, 1) for a model's i-th irregularity.
float Jitter(int i) {
    const float s = std::sin(float(i) * 12.9898f + 78.233f) * 43758.5453f;
    // Subtracting the floor rather than truncating keeps negative products in range: -2.25 gives
    // 0.75.
    return s - std::floor(s);
}

// Returns n points around the origin in order of angle, each between lo and hi away from it. All
// variation comes from Jitter, so the same arguments give the same shape on every call.
std::vector<Vec2> Outline(int n, float lo, float hi, int seed) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        // The shift is under 0.3 of a step, so neighbours cannot swap places: with n 9 the step is
        // 40 degrees and the shift stays below 12.
        const float a = 2 * kPi * (float(i) + 0.3f * Jitter(seed + i)) / float(n);
        // The stride of 31 reads a different Jitter index from the angle's at the same i, so the
        // radius does not simply follow the angle.
        const float r = lo + (hi - lo) * Jitter(seed + 31 * i + 7);
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

Mesh Tree() {
    Builder b;
    b.Cylinder(At({0, 0.5f, 0}, {0.35f, 1.0f, 0.35f}), 6, kWood);
    // Each tier is centre height, base diameter and height. The first cone runs from y 0.65 to
    // 2.05 and the second starts at 1.6, so the tiers overlap without a gap.
    const float tiers[][3] = {{1.35f, 2.4f, 1.4f}, {2.2f, 1.8f, 1.2f}, {2.9f, 1.3f, 1.0f}};
    for (auto& t : tiers) {
        b.Cylinder(At({0, t[0], 0}, {t[1], t[2], t[1]}), 7, kTinted, 0.0f);
        // The cap spans 0.14 to 0.5 of the tier's height above its centre, so the two tips
        // coincide. At the cap's lower edge the cone has narrowed to 0.36 of its base, and 0.38
        // keeps the snow just outside it.
        b.Cylinder(At({0, t[0] + t[2] * 0.32f, 0}, {t[1] * 0.38f, t[2] * 0.36f, t[1] * 0.38f}), 7,
                   kSnowCap, 0.0f);
    }
    return b.mesh;
}

Mesh Rock() {
    Builder b;
    // Both lumps reach a little below y 0, so the rock sits in the ground instead of touching it
    // at a point.
    b.Sphere(At({0, 0.25f, 0}, {1.2f, 0.8f, 1.0f}, {0, 20, 8}), 3, 6, kTinted);
    b.Sphere(At({0.45f, 0.15f, 0.2f}, {0.6f, 0.45f, 0.55f}, {10, 60, 0}), 3, 5, kTinted);
    return b.mesh;
}

// a flat irregular slab of sea ice, 1 across and 1 high
Mesh Floe() {
    Builder b;
    b.Prism(At({0, 0, 0}, {1, 1, 1}), Outline(9, 0.38f, 0.5f, 3), kTinted);
    // The snow starts 0.01 below the slab's top face and ends 0.01 above it, so the two faces do
    // not share a plane.
    b.Prism(At({0.05f, 0.99f, -0.04f}, {0.6f, 0.02f, 0.55f}), Outline(7, 0.3f, 0.5f, 11), kSnowCap);
    return b.mesh;
}

// a heap of ice blocks with snow on top, 1 across
Mesh Iceberg() {
    Builder b;
    b.Prism(At({0, 0, 0}, {1, 0.55f, 1}), Outline(8, 0.35f, 0.5f, 5), kTinted);
    b.Box(At({0.05f, 0.7f, 0.05f}, {0.5f, 0.5f, 0.45f}, {8, 20, -6}), kTinted);
    b.Box(At({-0.18f, 0.62f, -0.1f}, {0.34f, 0.4f, 0.3f}, {-10, 50, 12}), kIce);
    // Uses the rotation of the first block, whose top is near y 0.95; turn both together or the
    // snow no longer lies flat on it.
    b.Prism(At({0.05f, 0.95f, 0.05f}, {0.46f, 0.06f, 0.42f}, {8, 20, -6}),
            Outline(6, 0.3f, 0.5f, 9), kSnowCap);
    return b.mesh;
}

// a few leaning ice blocks
Mesh Serac() {
    Builder b;
    b.Box(At({0, 0.6f, 0}, {0.55f, 1.1f, 0.5f}, {6, 10, 8}), kTinted);
    b.Box(At({0.42f, 0.42f, 0.15f}, {0.4f, 0.7f, 0.42f}, {-12, 40, -10}), kTinted);
    b.Box(At({-0.35f, 0.37f, -0.12f}, {0.38f, 0.6f, 0.4f}, {10, 70, 14}), kIce);
    // Shares the first block's rotation for the same reason; that block's top is near y 1.15.
    b.Box(At({0.05f, 1.17f, 0.02f}, {0.5f, 0.06f, 0.46f}, {6, 10, 8}), kSnowCap);
    return b.mesh;
}

// a long jagged slit, 1 long along x and 1 high: laid flat as a crack
Mesh Crevasse() {
    Builder b;
    std::vector<Vec2> outline;
    // A lens from x -0.5 to 0.5, its two edges zig-zagging.
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        const float x = -0.5f + float(i) / float(n);
        const float w = std::sin(kPi * float(i) / float(n)) * (0.05f + 0.03f * Jitter(i));
        outline.push_back({x, w});
    }
    // The lower edge runs back from right to left and leaves out i = 0 and i = n: the sine closes
    // the slit there, and the upper edge has already added both tips.
    for (int i = n - 1; i >= 1; --i) {
        const float x = -0.5f + float(i) / float(n);
        const float w = std::sin(kPi * float(i) / float(n)) * (0.05f + 0.03f * Jitter(i + 40));
        outline.push_back({x, -w});
    }
    b.Prism(At({0, 0, 0}), outline, kTinted);
    return b.mesh;
}

Mesh Snowman() {
    Builder b;
    b.Sphere(At({0, 0.48f, 0}, Vec3(0.95f)), 6, 10, kTinted);
    b.Sphere(At({0, 1.05f, 0}, Vec3(0.7f)), 6, 10, kTinted);
    b.Sphere(At({0, 1.55f, 0}, Vec3(0.5f)), 6, 10, kTinted);
    b.Cylinder(At({0, 1.3f, 0}, {0.6f, 0.1f, 0.6f}), 10, kScarf);
    b.Cylinder(At({0, 1.82f, 0}, {0.5f, 0.05f, 0.5f}), 10, kCoal);
    b.Cylinder(At({0, 1.97f, 0}, {0.34f, 0.3f, 0.34f}), 10, kCoal);
    // The -90 degree turn points the cone's tip toward -z, the side the face is on. It runs from z
    // -0.15 to -0.45, so its base is buried in the head of radius 0.25.
    b.Cylinder(At({0, 1.56f, -0.3f}, {0.08f, 0.3f, 0.08f}, {-90, 0, 0}), 6, kCarrot, 0.0f);
    for (float x : {-0.09f, 0.09f}) b.Box(At({x, 1.64f, -0.23f}, Vec3(0.05f)), kCoal);
    for (float y : {0.95f, 1.15f}) b.Box(At({0, y, -0.35f}, Vec3(0.06f)), kCoal);
    return b.mesh;
}

// a log cabin, 3 by 2.4, with a snowy roof
Mesh Cabin() {
    Builder b;
    b.Box(At({0, 0.8f, 0}, {3.0f, 1.6f, 2.4f}), kWood);
    // Four bands, at y 0.2, 0.6, 1.0 and 1.4, each standing 0.04 out from the walls.
    for (float y = 0.2f; y < 1.6f; y += 0.4f)
        b.Box(At({0, y, 0}, {3.08f, 0.06f, 2.48f}), kDarkWood);
    // At 28 degrees a 1.75 wide panel covers about 1.55 across, from the ridge at x 0 to just past
    // the wall at 1.5. A new angle or width needs a new centre, or the panels part at the ridge.
    b.Box(At({0.75f, 1.95f, 0}, {1.75f, 0.12f, 2.8f}, {0, 0, -28}), kTinted);
    b.Box(At({-0.75f, 1.95f, 0}, {1.75f, 0.12f, 2.8f}, {0, 0, 28}), kTinted);
    // Three sides, a zero top and a depth of 0.02 flatten the cylinder into a triangular plate.
    b.Cylinder(At({0, 1.6f, 1.2f}, {3.0f, 0.8f, 0.02f}), 3, kWood, 0.0f);  // gables
    b.Cylinder(At({0, 1.6f, -1.2f}, {3.0f, 0.8f, 0.02f}), 3, kWood, 0.0f);
    b.Box(At({-0.6f, 0.55f, -1.21f}, {0.6f, 1.1f, 0.04f}), kDoor);
    b.Box(At({0.7f, 0.9f, -1.21f}, {0.55f, 0.45f, 0.04f}), kWindow);
    b.Box(At({0.9f, 2.3f, 0.5f}, {0.35f, 0.8f, 0.35f}), kRockGrey);
    return b.mesh;
}

// an ice-fishing hut, its walls in the material's colour
Mesh IceHut() {
    Builder b;
    b.Box(At({0, 0.7f, 0}, {1.4f, 1.4f, 1.4f}), kTinted);
    b.Box(At({0.37f, 1.55f, 0}, {0.86f, 0.08f, 1.6f}, {0, 0, -28}), kDarkWood);
    b.Box(At({-0.37f, 1.55f, 0}, {0.86f, 0.08f, 1.6f}, {0, 0, 28}), kDarkWood);
    b.Cylinder(At({0, 1.6f, 0.7f}, {1.4f, 0.4f, 0.02f}), 3, kTinted, 0.0f);
    b.Cylinder(At({0, 1.6f, -0.7f}, {1.4f, 0.4f, 0.02f}), 3, kTinted, 0.0f);
    b.Box(At({0, 0.5f, -0.71f}, {0.5f, 0.9f, 0.03f}), kDoor);
    b.Box(At({0.9f, 0.05f, -0.4f}, {0.6f, 0.1f, 0.6f}), kCoal);  // the hole in the ice
    return b.mesh;
}

Mesh LogPile() {
    Builder b;
    // Height and z of each log, in layers of three, two and one; each layer is shifted by half the
    // 0.32 spacing to rest over the gaps below.
    const float rows[][2] = {{0.15f, -0.32f}, {0.15f, 0},     {0.15f, 0.32f},
                             {0.42f, -0.16f}, {0.42f, 0.16f}, {0.69f, 0}};
    for (const auto& r : rows)
        b.Cylinder(At({0, r[0], r[1]}, {0.3f, 1.6f, 0.3f}, {0, 0, 90}), 7, kWood);
    b.Box(At({0, 0.86f, 0}, {1.5f, 0.06f, 0.28f}), kSnowCap);
    return b.mesh;
}

Mesh Reeds() {
    Builder b;
    for (int i = 0; i < 9; ++i) {
        // Each property reads its own block of nine Jitter indices, so stalks vary independently
        // in direction, distance (under 0.3), height (0.6 to 1.2) and lean (up to 5 and 7
        // degrees).
        const float a = 2 * kPi * Jitter(i);
        const float r = 0.3f * Jitter(i + 9);
        const float h = 0.6f + 0.6f * Jitter(i + 18);
        const Vec3 tilt(10 * (Jitter(i + 27) - 0.5f), 0, 14 * (Jitter(i + 36) - 0.5f));
        b.Cylinder(At({std::cos(a) * r, h * 0.5f, std::sin(a) * r}, {0.04f, h, 0.04f}, tilt), 4,
                   kReed, 0.3f);
        // Stalks 0, 3 and 6 carry a seed head, centred at the height of the stalk's top.
        if (i % 3 == 0)
            b.Cylinder(At({std::cos(a) * r, h, std::sin(a) * r}, {0.09f, 0.22f, 0.09f}, tilt), 5,
                       kDarkWood);
    }
    return b.mesh;
}

// a post whose lamp (left out, a glowing sphere goes there) hangs at y 1.5
Mesh Lantern() {
    Builder b;
    b.Cylinder(At({0, 0.8f, 0}, {0.12f, 1.6f, 0.12f}), 6, kDarkWood);
    b.Box(At({0, 0.04f, 0}, {0.3f, 0.08f, 0.3f}), kDarkWood);
    b.Cylinder(At({0, 1.78f, 0}, {0.42f, 0.16f, 0.42f}), 4, kTinted, 0.2f);  // roof over the lamp
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Here r is the bar's angle in radians; 0.16 is the distance from the post. The bars run
        // from y 1.28 to 1.72, meeting the plate below and the roof above.
        const float r = glm::radians(a);
        b.Box(At({std::cos(r) * 0.16f, 1.5f, std::sin(r) * 0.16f}, {0.03f, 0.44f, 0.03f}), kIron);
    }
    b.Box(At({0, 1.27f, 0}, {0.34f, 0.04f, 0.34f}), kIron);
    return b.mesh;
}

// a gull seen from below: a body and two raised wings, centred
Mesh Bird() {
    Builder b;
    b.Box(At({0, -0.1f, 0}, {0.16f, 0.14f, 0.6f}), kTinted);
    // The opposite 22 degree turns raise both outer ends, while the inner ends stay inside the
    // body.
    b.Box(At({0.42f, 0.0f, 0.02f}, {0.75f, 0.03f, 0.24f}, {0, 0, 22}), kTinted);
    b.Box(At({-0.42f, 0.0f, 0.02f}, {0.75f, 0.03f, 0.24f}, {0, 0, -22}), kTinted);
    // The dark tips share the wing's angle and are slightly thicker, 0.035 against 0.03, so their
    // colour shows over the wing.
    b.Box(At({0.78f, 0.14f, 0.02f}, {0.12f, 0.035f, 0.2f}, {0, 0, 22}), kCoal);
    b.Box(At({-0.78f, 0.14f, 0.02f}, {0.12f, 0.035f, 0.2f}, {0, 0, -22}), kCoal);
    return b.mesh;
}

}  // namespace

// The builders have internal linkage, so the names registered here are how other code reaches
// them.
FM_REGISTER_MODEL("Tree", Tree);
FM_REGISTER_MODEL("Rock", Rock);
FM_REGISTER_MODEL("Floe", Floe);
FM_REGISTER_MODEL("Iceberg", Iceberg);
FM_REGISTER_MODEL("Serac", Serac);
FM_REGISTER_MODEL("Crevasse", Crevasse);
FM_REGISTER_MODEL("Snowman", Snowman);
FM_REGISTER_MODEL("Cabin", Cabin);
FM_REGISTER_MODEL("IceHut", IceHut);
FM_REGISTER_MODEL("LogPile", LogPile);
FM_REGISTER_MODEL("Reeds", Reeds);
FM_REGISTER_MODEL("Lantern", Lantern);
FM_REGISTER_MODEL("Bird", Bird);

}  // namespace game::art
