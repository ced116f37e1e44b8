/*
 * Turns a primitive type into mesh data. Get looks in a cache shared by the whole process and
 * calls Build on the first request for a type; Build makes the shape with a Builder, directly or
 * through a model function, and then adds normals. The model functions return positions, uvs,
 * colours and triangles only, so a mesh taken from one of them without going through Build has no
 * normals.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/PropMeshes.h"

#include <array>
#include <cmath>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

using namespace meshparts;

// A flat rock foot from about y = 0 to 0.25 with five tilted shards standing in it.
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
        // The placement holds only position and tilt. The stretching is done inside it, so each
        // shard leans about its foot at the local origin without being sheared.
        const Mat4 base = At(s.at, Vec3(1), s.tilt);
        // The straight part takes 72% of the height and the point the rest: a height of 1.7 gives
        // 1.224 and 0.476. Cylinder is centred on its origin, so each piece is raised by half its
        // own length to make them meet at y = body.
        const float body = s.height * 0.72f;
        b.Cylinder(base * At({0, body * 0.5f, 0}, {s.width, body, s.width}), 6, kTinted, 1.0f,
                   false);
        b.Cylinder(
            base * At({0, body + (s.height - body) * 0.5f, 0}, {s.width, s.height - body, s.width}),
            6, kTinted, 0.0f, false);
    }
    return b.mesh;
}

// Two six-sided frustums share their widest ring at y = 0: the upper narrows to 70% at y = 0.12,
// the lower comes to a point at -0.18. The lower one is turned by 180 degrees, not mirrored, and
// its ring still matches because a hexagon is symmetric about x.
Mesh Gem() {
    Builder b;
    b.Cylinder(At({0, 0.06f, 0}, {0.34f, 0.12f, 0.34f}), 6, kTinted, 0.7f);
    b.Cylinder(At({0, -0.09f, 0}, {0.34f, 0.18f, 0.34f}, {180, 0, 0}), 6, kTinted, 0.0f, false);
    return b.mesh;
}

Mesh Cart() {
    Builder b;
    // Open tub on its floor (the wheels are their own objects, so they can roll): floor and four
    // walls in the material's colour, a dark rim, iron bands and a tow bar.
    b.Box(At({0, 0.04f, 0}, {0.8f, 0.08f, 1.1f}), kTinted);
    // The walls reach from y = 0.04 to 0.5, starting inside the floor slab and ending just inside
    // the rim, whose underside is at 0.495, so no gaps show.
    b.Box(At({0.38f, 0.27f, 0}, {0.06f, 0.46f, 1.1f}), kTinted);
    b.Box(At({-0.38f, 0.27f, 0}, {0.06f, 0.46f, 1.1f}), kTinted);
    b.Box(At({0, 0.27f, 0.52f}, {0.8f, 0.46f, 0.06f}), kTinted);
    b.Box(At({0, 0.27f, -0.52f}, {0.8f, 0.46f, 0.06f}), kTinted);
    for (float x : {-0.4f, 0.4f})
        b.Box(At({x, 0.52f, 0}, {0.08f, 0.05f, 1.16f}), kDarkWood);  // rim
    for (float z : {-0.55f, 0.55f}) b.Box(At({0, 0.52f, z}, {0.86f, 0.05f, 0.08f}), kDarkWood);
    // One box makes a band on both sides. It goes right across the tub and is 0.42 wide to each
    // side against the walls' 0.41, so it stands 0.01 proud of them.
    for (float z : {-0.3f, 0.3f}) b.Box(At({0, 0.27f, z}, {0.84f, 0.4f, 0.05f}), kIron);
    b.Box(At({0, 0.12f, 0.75f}, {0.06f, 0.06f, 0.5f}), kIron);
    return b.mesh;
}

Mesh Tent() {
    // The panels' centres lie to either side of the ridge and their angles are opposite, so the
    // upper ends meet near x = 0 at about y = 1.5 and the lower ends come down close to the
    // ground.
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
    // Scaling the half sphere of radius 0.5 gives a dome of radius 2.1 and height 1.7.
    b.Sphere(At({0, 0, 0}, {4.2f, 3.4f, 4.2f}), 6, 14, kTinted, true);
    // Entrance tunnel: a half cylinder toward +z with a dark door.
    b.Box(At({0, 0.45f, 2.0f}, {1.5f, 0.9f, 1.6f}), kTinted);
    // Scale comes before rotation, so after the 90 degree turn about x the 1.6 is the length along
    // z and the 1.0 is the height. The roof spans y = 0.4 to 1.4, its lower half hidden in the box
    // below, which has the same width and length.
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
    // The sail's back is at z = 0.72 and the mast's front at 0.69, so the two do not cut into each
    // other.
    b.Box(At({0, 3.9f, 0.75f}, {2.8f, 2.6f, 0.06f}), kCloth);
    b.Box(At({0, 1.45f, 3.5f}, {0.6f, 0.4f, 0.6f}), kDarkWood);  // crates on deck
    b.Box(At({0.6f, 1.45f, 2.6f}, {0.6f, 0.4f, 0.6f}), kWood);
    return b.mesh;
}

Mesh Tree() {
    Builder b;
    b.Cylinder(At({0, 0.5f, 0}, {0.35f, 1.0f, 0.35f}), 6, kWood);
    // Each row holds centre height, width and height. The cones overlap: the first spans y = 0.65
    // to 2.05 and the second starts at 1.6.
    const float tiers[][3] = {{1.35f, 2.4f, 1.4f}, {2.2f, 1.8f, 1.2f}, {2.9f, 1.3f, 1.0f}};
    for (auto& t : tiers) {
        b.Cylinder(At({0, t[0], 0}, {t[1], t[2], t[1]}), 7, kTinted, 0.0f);
        // The cap ends at the same tip as its tier, since 0.32 + 0.36 / 2 = 0.5 of the height. At
        // the cap's foot, 0.14 above the centre, the tier is 0.36 of its full width and the cap
        // 0.38, so the snow lies just outside the green.
        b.Cylinder(At({0, t[0] + t[2] * 0.32f, 0}, {t[1] * 0.38f, t[2] * 0.36f, t[1] * 0.38f}), 7,
                   kSnowCap, 0.0f);
    }
    return b.mesh;
}

// Both lumps reach below y = 0, so the rock looks sunk into level ground.
Mesh Rock() {
    Builder b;
    b.Sphere(At({0, 0.25f, 0}, {1.2f, 0.8f, 1.0f}, {0, 20, 8}), 3, 6, kTinted);
    b.Sphere(At({0.45f, 0.15f, 0.2f}, {0.6f, 0.45f, 0.55f}, {10, 60, 0}), 3, 5, kTinted);
    return b.mesh;
}

// The tube is left open because the half spheres continue it from y = 0.5 to 1 and from -0.5 to
// -1. The lower one is the upper half scaled by -1 in y; that makes the determinant negative,
// which Builder answers by flipping the winding.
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
        case PrimitiveType::Shard:
            b.mesh = props::Shard();
            break;
        case PrimitiveType::Wheel:
            b.mesh = props::Wheel();
            break;
        case PrimitiveType::Floe:
            b.mesh = props::Floe();
            break;
        case PrimitiveType::Iceberg:
            b.mesh = props::Iceberg();
            break;
        case PrimitiveType::Serac:
            b.mesh = props::Serac();
            break;
        case PrimitiveType::Crevasse:
            b.mesh = props::Crevasse();
            break;
        case PrimitiveType::Snowman:
            b.mesh = props::Snowman();
            break;
        case PrimitiveType::Cabin:
            b.mesh = props::Cabin();
            break;
        case PrimitiveType::IceHut:
            b.mesh = props::IceHut();
            break;
        case PrimitiveType::LogPile:
            b.mesh = props::LogPile();
            break;
        case PrimitiveType::Reeds:
            b.mesh = props::Reeds();
            break;
        case PrimitiveType::Lantern:
            b.mesh = props::Lantern();
            break;
        case PrimitiveType::Bird:
            b.mesh = props::Bird();
            break;
        case PrimitiveType::Ring:
            b.mesh = props::Ring();
            break;
        case PrimitiveType::IconGem:
            b.mesh = props::IconGem();
            break;
        case PrimitiveType::IconCoin:
            b.mesh = props::IconCoin();
            break;
        case PrimitiveType::PortalRing:
            b.mesh = props::PortalRing();
            break;
        case PrimitiveType::Pickaxe:
            b.mesh = props::Pickaxe();
            break;
        case PrimitiveType::IglooBuild:
            b.mesh = props::IglooBuild();
            break;
        // Count adds no shape, so Build returns an empty mesh for it, whereas Get returns nullptr.
        case PrimitiveType::Count:
            break;
    }
    mesh = std::move(b.mesh);
    // This has to come after the whole model is assembled, as normals are worked out from the
    // finished triangles.
    mesh.RecalculateNormals();
    return mesh;
}

// Entries are never replaced once filled, so repeated calls return the same object and a caller
// can compare meshes by pointer.
std::shared_ptr<const Mesh> PrimitiveMesh::Get(PrimitiveType type) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<const Mesh>, size_t(PrimitiveType::Count)> cache;
    const size_t i = static_cast<size_t>(type);
    // Rejects Count and anything beyond it; a negative value becomes a huge size_t and fails the
    // same test.
    if (i >= cache.size()) return nullptr;
    // The lock is held while building, so two threads asking for one type cannot both make it. The
    // mutex is not recursive: a model function that called Get would lock it a second time.
    std::lock_guard lock(mutex);
    if (!cache[i]) cache[i] = std::make_shared<const Mesh>(Build(type));
    return cache[i];
}

}  // namespace engine
