/*
 * Composes prop models out of Builder's parts, giving each function a fresh Builder whose mesh it
 * returns without normals. Parts are placed so that they overlap slightly or stand a little proud
 * of each other, which avoids gaps and surfaces lying in the same plane. Irregular shapes take
 * their variation from Jitter, which depends on its index alone, so a model's shape does not
 * change from one build to the next.
 */
#include "engine/render/PropMeshes.h"

#include <cmath>

#include "engine/render/MeshBuilder.h"

namespace engine::props {

using namespace meshparts;

namespace {

// Alpha is 0 in all of these, so the material does not tint them.
const Vec4 kIce{0.80f, 0.92f, 1.0f, 0};
const Vec4 kCarrot{0.95f, 0.50f, 0.12f, 0};
const Vec4 kCoal{0.12f, 0.12f, 0.14f, 0};
const Vec4 kScarf{0.85f, 0.20f, 0.22f, 0};
const Vec4 kWindow{1.0f, 0.84f, 0.50f, 0};
const Vec4 kReed{0.66f, 0.56f, 0.34f, 0};
const Vec4 kCoinRim{0.86f, 0.58f, 0.10f, 0};
const Vec4 kHighlight{1.0f, 1.0f, 1.0f, 0};

// A fixed pseudo-random number in [0, 1) for a model's i-th irregularity.
float Jitter(int i) {
    const float s = std::sin(float(i) * 12.9898f + 78.233f) * 43758.5453f;
    // Subtracting the floor also brings negative values into range: -3.25 gives 0.75.
    return s - std::floor(s);
}

// Points at rising angle round the origin, as Prism needs them. Each is moved forward by less than
// 0.3 of a step, so neighbours stay more than 0.7 of a step apart and cannot swap places: with n =
// 9 the step is 40 degrees and the gap at least 28.
std::vector<Vec2> Outline(int n, float lo, float hi, int seed) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (float(i) + 0.3f * Jitter(seed + i)) / float(n);
        // A different index from the angle's, so a point's radius does not follow its shift.
        const float r = lo + (hi - lo) * Jitter(seed + 31 * i + 7);
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

}  // namespace

Mesh Shard() {
    Builder b;
    b.Cylinder(At({0, 0.36f, 0}, {1, 0.72f, 1}), 6, kTinted, 1.0f);
    // The tip starts at y = 0.72, exactly on the body's closed top, and therefore needs no cap.
    b.Cylinder(At({0, 0.86f, 0}, {1, 0.28f, 1}), 6, kTinted, 0.0f, false);
    // A pale edge down one face catches the light like a facet.
    b.Box(At({0.36f, 0.4f, 0.2f}, {0.06f, 0.6f, 0.2f}, {0, 30, 0}), kHighlight);
    return b.mesh;
}

Mesh Wheel() {
    Builder b;
    // The turn about z lays the axle along x, so the scale's y is the thickness. From rim to hub
    // the parts get thicker (0.12, 0.14, 0.17, 0.2), which lets each show in front of the larger
    // one behind it.
    b.Cylinder(At({0, 0, 0}, {1, 0.12f, 1}, {0, 0, 90}), 14, kIron);
    b.Cylinder(At({0, 0, 0}, {0.82f, 0.14f, 0.82f}, {0, 0, 90}), 14, kTinted);
    // One box through the centre makes two opposite spokes, so two boxes at right angles give
    // four.
    for (float a : {0.0f, 90.0f}) b.Box(At({0, 0, 0}, {0.17f, 0.78f, 0.1f}, {a, 0, 0}), kDarkWood);
    b.Cylinder(At({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 90}), 8, kIron);
    return b.mesh;
}

Mesh Floe() {
    Builder b;
    b.Prism(At({0, 0, 0}, {1, 1, 1}), Outline(9, 0.38f, 0.5f, 3), kTinted);
    // The snow spans y = 0.99 to 1.01: its foot is buried in the floe and its top is clear of the
    // floe's own top at 1.
    b.Prism(At({0.05f, 0.99f, -0.04f}, {0.6f, 0.02f, 0.55f}), Outline(7, 0.3f, 0.5f, 11), kSnowCap);
    return b.mesh;
}

Mesh Iceberg() {
    Builder b;
    b.Prism(At({0, 0, 0}, {1, 0.55f, 1}), Outline(8, 0.35f, 0.5f, 5), kTinted);
    b.Box(At({0.05f, 0.7f, 0.05f}, {0.5f, 0.5f, 0.45f}, {8, 20, -6}), kTinted);
    b.Box(At({-0.18f, 0.62f, -0.1f}, {0.34f, 0.4f, 0.3f}, {-10, 50, 12}), kIce);
    // The snow uses the large block's tilt so that it lies flat on it. Prism grows from its foot,
    // hence the height 0.95 = 0.7 + 0.5 / 2, the block's top.
    b.Prism(At({0.05f, 0.95f, 0.05f}, {0.46f, 0.06f, 0.42f}, {8, 20, -6}),
            Outline(6, 0.3f, 0.5f, 9), kSnowCap);
    return b.mesh;
}

Mesh Serac() {
    Builder b;
    b.Box(At({0, 0.6f, 0}, {0.55f, 1.1f, 0.5f}, {6, 10, 8}), kTinted);
    b.Box(At({0.42f, 0.42f, 0.15f}, {0.4f, 0.7f, 0.42f}, {-12, 40, -10}), kTinted);
    b.Box(At({-0.35f, 0.37f, -0.12f}, {0.38f, 0.6f, 0.4f}, {10, 70, 14}), kIce);
    // Same tilt as the main block, whose top is near 0.6 + 0.55 = 1.15; the slab spans 1.14 to 1.2
    // and so is slightly sunk in.
    b.Box(At({0.05f, 1.17f, 0.02f}, {0.5f, 0.06f, 0.46f}, {6, 10, 8}), kSnowCap);
    return b.mesh;
}

Mesh Crevasse() {
    Builder b;
    std::vector<Vec2> outline;
    // A lens from x -0.5 to 0.5, its two edges zig-zagging.
    const int n = 9;
    // The sine makes the width zero at both ends and widest in the middle, where it stays below
    // 0.08 to each side.
    for (int i = 0; i <= n; ++i) {
        const float x = -0.5f + float(i) / float(n);
        const float w = std::sin(kPi * float(i) / float(n)) * (0.05f + 0.03f * Jitter(i));
        outline.push_back({x, w});
    }
    // The way back leaves out both end points, which the first edge already has; repeating them
    // would add walls without width. The offset of 40 gives this edge its own zigzag.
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
    // The balls overlap: they span about 0 to 0.96, 0.7 to 1.4 and 1.3 to 1.8.
    b.Sphere(At({0, 0.48f, 0}, Vec3(0.95f)), 6, 10, kTinted);
    b.Sphere(At({0, 1.05f, 0}, Vec3(0.7f)), 6, 10, kTinted);
    b.Sphere(At({0, 1.55f, 0}, Vec3(0.5f)), 6, 10, kTinted);
    b.Cylinder(At({0, 1.3f, 0}, {0.6f, 0.1f, 0.6f}), 10, kScarf);
    b.Cylinder(At({0, 1.82f, 0}, {0.5f, 0.05f, 0.5f}), 10, kCoal);
    b.Cylinder(At({0, 1.97f, 0}, {0.34f, 0.3f, 0.34f}), 10, kCoal);
    // The turn by -90 degrees about x points the cone towards -z, the side with the eyes and
    // buttons. Its base at z = -0.15 is inside the head, whose radius is 0.25.
    b.Cylinder(At({0, 1.56f, -0.3f}, {0.08f, 0.3f, 0.08f}, {-90, 0, 0}), 6, kCarrot, 0.0f);
    for (float x : {-0.09f, 0.09f}) b.Box(At({x, 1.64f, -0.23f}, Vec3(0.05f)), kCoal);
    for (float y : {0.95f, 1.15f}) b.Box(At({0, y, -0.35f}, Vec3(0.06f)), kCoal);
    return b.mesh;
}

Mesh Cabin() {
    Builder b;
    b.Box(At({0, 0.8f, 0}, {3.0f, 1.6f, 2.4f}), kWood);
    // Gives bands at y = 0.2, 0.6, 1.0 and 1.4. The next value, 1.8, is well past the limit, so
    // rounding in the float steps cannot change the count.
    for (float y = 0.2f; y < 1.6f; y += 0.4f)
        b.Box(At({0, y, 0}, {3.08f, 0.06f, 2.48f}), kDarkWood);
    // Each roof half slopes down outward from a ridge near y = 2.36 and ends at about x = 1.52,
    // just beyond the wall at 1.5.
    b.Box(At({0.75f, 1.95f, 0}, {1.75f, 0.12f, 2.8f}, {0, 0, -28}), kTinted);
    b.Box(At({-0.75f, 1.95f, 0}, {1.75f, 0.12f, 2.8f}, {0, 0, 28}), kTinted);
    b.Cylinder(At({0, 1.6f, 1.2f}, {3.0f, 0.8f, 0.02f}), 3, kWood, 0.0f);  // gables
    b.Cylinder(At({0, 1.6f, -1.2f}, {3.0f, 0.8f, 0.02f}), 3, kWood, 0.0f);
    b.Box(At({-0.6f, 0.55f, -1.21f}, {0.6f, 1.1f, 0.04f}), kDoor);
    b.Box(At({0.7f, 0.9f, -1.21f}, {0.55f, 0.45f, 0.04f}), kWindow);
    b.Box(At({0.9f, 2.3f, 0.5f}, {0.35f, 0.8f, 0.35f}), kRockGrey);
    return b.mesh;
}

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
    // Each row is a log's y and z: three, two, then one. An upper log is 0.16 aside and 0.27 above
    // its neighbours, a distance of about 0.314, so logs 0.3 thick do not cut into one another.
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
        // Each property reads its own block of nine Jitter indices (0 to 8, 9 to 17 and so on).
        // With more than nine reeds the blocks would overlap and properties would repeat each
        // other's numbers.
        const float a = 2 * kPi * Jitter(i);
        const float r = 0.3f * Jitter(i + 9);
        const float h = 0.6f + 0.6f * Jitter(i + 18);
        const Vec3 tilt(10 * (Jitter(i + 27) - 0.5f), 0, 14 * (Jitter(i + 36) - 0.5f));
        b.Cylinder(At({std::cos(a) * r, h * 0.5f, std::sin(a) * r}, {0.04f, h, 0.04f}, tilt), 4,
                   kReed, 0.3f);
        // Reeds 0, 3 and 6 get a head, centred at the stem's full height and tilted like the stem.
        if (i % 3 == 0)
            b.Cylinder(At({std::cos(a) * r, h, std::sin(a) * r}, {0.09f, 0.22f, 0.09f}, tilt), 5,
                       kDarkWood);
    }
    return b.mesh;
}

Mesh Lantern() {
    Builder b;
    b.Cylinder(At({0, 0.8f, 0}, {0.12f, 1.6f, 0.12f}), 6, kDarkWood);
    b.Box(At({0, 0.04f, 0}, {0.3f, 0.08f, 0.3f}), kDarkWood);
    b.Cylinder(At({0, 1.78f, 0}, {0.42f, 0.16f, 0.42f}), 4, kTinted, 0.2f);  // roof over the lamp
    // The four bars stand on the diagonals and span y = 1.28 to 1.72, so they reach into both the
    // plate below and the roof above.
    for (float a : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float r = glm::radians(a);
        b.Box(At({std::cos(r) * 0.16f, 1.5f, std::sin(r) * 0.16f}, {0.03f, 0.44f, 0.03f}), kIron);
    }
    b.Box(At({0, 1.27f, 0}, {0.34f, 0.04f, 0.34f}), kIron);
    return b.mesh;
}

Mesh Bird() {
    Builder b;
    b.Box(At({0, -0.1f, 0}, {0.16f, 0.14f, 0.6f}), kTinted);
    // Opposite tilts raise the outer ends into a shallow V, while the inner ends lie within the
    // body.
    b.Box(At({0.42f, 0.0f, 0.02f}, {0.75f, 0.03f, 0.24f}, {0, 0, 22}), kTinted);
    b.Box(At({-0.42f, 0.0f, 0.02f}, {0.75f, 0.03f, 0.24f}, {0, 0, -22}), kTinted);
    // The dark tips share the wings' tilt and are slightly thicker, 0.035 against 0.03, so they
    // cover the wing's surface.
    b.Box(At({0.78f, 0.14f, 0.02f}, {0.12f, 0.035f, 0.2f}, {0, 0, 22}), kCoal);
    b.Box(At({-0.78f, 0.14f, 0.02f}, {0.12f, 0.035f, 0.2f}, {0, 0, -22}), kCoal);
    return b.mesh;
}

// A flat band between radius 0.42 and 0.5, raised by 0.02, with an outer edge but no inner edge or
// underside. Each of the 41 columns holds outer top, inner top and outer ground, hence the stride
// of 3; the last column repeats the first with u = 1.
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

Mesh IconGem() {
    Builder b;
    const std::vector<Vec2> gem = {
        {0.5f, 0.18f}, {0.28f, 0.45f}, {-0.28f, 0.45f}, {-0.5f, 0.18f}, {0, -0.5f}};
    b.Prism(At({0, 0, 0}), gem, kTinted);
    // The girdle and two facet lines in white, just above the face.
    b.Box(At({0, 1.0f, 0.18f}, {0.96f, 0.1f, 0.05f}), kHighlight);
    // The two lines run from near the girdle towards the point at z = -0.5, leaning to opposite
    // sides.
    b.Box(At({-0.15f, 1.0f, -0.14f}, {0.04f, 0.1f, 0.68f}, {0, -28, 0}), kHighlight);
    b.Box(At({0.15f, 1.0f, -0.14f}, {0.04f, 0.1f, 0.68f}, {0, 28, 0}), kHighlight);
    return b.mesh;
}

Mesh IconCoin() {
    Builder b;
    b.Cylinder(At({0, 0.5f, 0}, {1, 1, 1}), 20, kTinted);
    // Each layer is narrower than the one below and ends higher, at 1.06, 1.11 and 1.15, so the
    // coin shows stepped rings when seen from above.
    b.Cylinder(At({0, 1.0f, 0}, {0.78f, 0.12f, 0.78f}), 20, kCoinRim);
    b.Cylinder(At({0, 1.05f, 0}, {0.62f, 0.12f, 0.62f}), 20, kTinted);
    b.Box(At({0, 1.1f, 0}, {0.14f, 0.1f, 0.36f}), kCoinRim);
    return b.mesh;
}

Mesh PortalRing() {
    Builder b;
    const int n = 20;
    const float r = 1.0f, y0 = 1.15f;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (float(i) + 0.5f) / float(n);
        // The box is 0.16 thick around radius 1, so its outer side is at 1.08. The factor makes it
        // as long as its share of that outer circle, about 0.339, which keeps the joints nearly
        // closed.
        const float len = 2 * kPi * r / float(n) * 1.08f;
        // A box's length is along x, so adding 90 degrees to its angle on the circle lays it along
        // the tangent.
        b.Box(At({std::cos(a) * r, y0 + std::sin(a) * r, 0}, {len, 0.16f, 0.22f},
                 {0, 0, glm::degrees(a) + 90}),
              kTinted);
    }
    b.Box(At({0, 0.06f, 0}, {1.6f, 0.12f, 0.7f}), kRockGrey);
    return b.mesh;
}

Mesh Pickaxe() {
    Builder b;
    b.Cylinder(At({0, 0.4f, 0}, {0.07f, 1.0f, 0.07f}), 6, kWood);
    // The two head boxes each reach past z = 0, by about 0.025, and so overlap inside the handle.
    b.Box(At({0, 0.9f, 0.18f}, {0.08f, 0.09f, 0.42f}, {-12, 0, 0}), kIron);
    b.Box(At({0, 0.9f, -0.18f}, {0.08f, 0.09f, 0.42f}, {12, 0, 0}), kIron);
    b.Cylinder(At({0, 0.86f, 0.42f}, {0.06f, 0.12f, 0.06f}, {-80, 0, 0}), 4, kIron, 0.0f);
    return b.mesh;
}

Mesh IglooBuild() {
    Builder b;
    const int n = 14;
    for (int course = 0; course < 2; ++course)
        for (int i = 0; i < n; ++i) {
            // Keeps blocks 4 to 11, eight of the fourteen.
            if (course == 1 && (i < 4 || i > 11)) continue;  // the second course is half laid
            // The second course is shifted by half a block, so its joints fall over the middle of
            // the blocks below.
            const float a = 2 * kPi * (float(i) + 0.5f * float(course)) / float(n);
            const float r = 1.95f - 0.18f * float(course);
            // Angles here go from +x towards +z, against a positive turn about y, hence the minus
            // sign. It points the 0.32 side outward and the 0.8 side along the wall. Blocks with
            // (i + course) divisible by 3 are ice coloured, such as 0, 3 and 6 in the first
            // course.
            b.Box(At({std::cos(a) * r, 0.21f + 0.42f * float(course), std::sin(a) * r},
                     {0.32f, 0.4f, 0.8f}, {0, -glm::degrees(a), 0}),
                  (i + course) % 3 ? kTinted : kIce);
        }
    // Two spare blocks beside the wall, the second resting on the first at y = 0.4.
    b.Box(At({2.6f, 0.2f, -1.2f}, {0.8f, 0.4f, 0.35f}, {0, 20, 0}), kIce);
    b.Box(At({2.5f, 0.6f, -1.2f}, {0.8f, 0.4f, 0.35f}, {0, 35, 0}), kTinted);
    return b.mesh;
}

}  // namespace engine::props
