// What the player carries and pulls: the pickaxe, the carts and their wheels.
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

// held at its origin: the handle runs up y, the head across z at the top
Mesh Pickaxe() {
    Builder b;
    b.Cylinder(At({0, 0.4f, 0}, {0.07f, 1.0f, 0.07f}), 6, kWood);
    b.Box(At({0, 0.9f, 0.18f}, {0.08f, 0.09f, 0.42f}, {-12, 0, 0}), kIron);
    b.Box(At({0, 0.9f, -0.18f}, {0.08f, 0.09f, 0.42f}, {12, 0, 0}), kIron);
    b.Cylinder(At({0, 0.86f, 0.42f}, {0.06f, 0.12f, 0.06f}, {-80, 0, 0}), 4, kIron, 0.0f);
    return b.mesh;
}

Mesh Cart() {
    Builder b;
    // Open tub on its floor (the wheels are their own objects, so they can roll): floor and four
    // walls in the material's colour, a dark rim, iron bands and a tow bar.
    b.Box(At({0, 0.04f, 0}, {0.8f, 0.08f, 1.1f}), kTinted);
    b.Box(At({0.38f, 0.27f, 0}, {0.06f, 0.46f, 1.1f}), kTinted);
    b.Box(At({-0.38f, 0.27f, 0}, {0.06f, 0.46f, 1.1f}), kTinted);
    b.Box(At({0, 0.27f, 0.52f}, {0.8f, 0.46f, 0.06f}), kTinted);
    b.Box(At({0, 0.27f, -0.52f}, {0.8f, 0.46f, 0.06f}), kTinted);
    for (float x : {-0.4f, 0.4f})
        b.Box(At({x, 0.52f, 0}, {0.08f, 0.05f, 1.16f}), kDarkWood);  // rim
    for (float z : {-0.55f, 0.55f}) b.Box(At({0, 0.52f, z}, {0.86f, 0.05f, 0.08f}), kDarkWood);
    for (float z : {-0.3f, 0.3f}) b.Box(At({0, 0.27f, z}, {0.84f, 0.4f, 0.05f}), kIron);
    b.Box(At({0, 0.12f, 0.75f}, {0.06f, 0.06f, 0.5f}), kIron);
    return b.mesh;
}

// a spoked wheel 1 across, centred on its axle (the x axis)
Mesh Wheel() {
    Builder b;
    b.Cylinder(At({0, 0, 0}, {1, 0.12f, 1}, {0, 0, 90}), 14, kIron);
    b.Cylinder(At({0, 0, 0}, {0.82f, 0.14f, 0.82f}, {0, 0, 90}), 14, kTinted);
    for (float a : {0.0f, 90.0f}) b.Box(At({0, 0, 0}, {0.17f, 0.78f, 0.1f}, {a, 0, 0}), kDarkWood);
    b.Cylinder(At({0, 0, 0}, {0.2f, 0.2f, 0.2f}, {0, 0, 90}), 8, kIron);
    return b.mesh;
}

}  // namespace

FM_REGISTER_MODEL("Pickaxe", Pickaxe);
FM_REGISTER_MODEL("Cart", Cart);
FM_REGISTER_MODEL("Wheel", Wheel);

}  // namespace game::art
