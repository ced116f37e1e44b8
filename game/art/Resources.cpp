// What the player mines and trades: the crystal, its shards and gems, and the gem and
// coin icons.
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

const Vec4 kCoinRim{0.86f, 0.58f, 0.10f, 0};
const Vec4 kHighlight{1.0f, 1.0f, 1.0f, 0};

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

// a six-sided crystal piece, 1 high and 1 across, pointed at the top
Mesh Shard() {
    Builder b;
    b.Cylinder(At({0, 0.36f, 0}, {1, 0.72f, 1}), 6, kTinted, 1.0f);
    b.Cylinder(At({0, 0.86f, 0}, {1, 0.28f, 1}), 6, kTinted, 0.0f, false);
    // A pale edge down one face catches the light like a facet.
    b.Box(At({0.36f, 0.4f, 0.2f}, {0.06f, 0.6f, 0.2f}, {0, 30, 0}), kHighlight);
    return b.mesh;
}

// a flat gem, 1 across and 1 high, its point toward -z
Mesh IconGem() {
    Builder b;
    const std::vector<Vec2> gem = {
        {0.5f, 0.18f}, {0.28f, 0.45f}, {-0.28f, 0.45f}, {-0.5f, 0.18f}, {0, -0.5f}};
    b.Prism(At({0, 0, 0}), gem, kTinted);
    // The girdle and two facet lines in white, just above the face.
    b.Box(At({0, 1.0f, 0.18f}, {0.96f, 0.1f, 0.05f}), kHighlight);
    b.Box(At({-0.15f, 1.0f, -0.14f}, {0.04f, 0.1f, 0.68f}, {0, -28, 0}), kHighlight);
    b.Box(At({0.15f, 1.0f, -0.14f}, {0.04f, 0.1f, 0.68f}, {0, 28, 0}), kHighlight);
    return b.mesh;
}

// a flat coin, 1 across and 1 high
Mesh IconCoin() {
    Builder b;
    b.Cylinder(At({0, 0.5f, 0}, {1, 1, 1}), 20, kTinted);
    b.Cylinder(At({0, 1.0f, 0}, {0.78f, 0.12f, 0.78f}), 20, kCoinRim);
    b.Cylinder(At({0, 1.05f, 0}, {0.62f, 0.12f, 0.62f}), 20, kTinted);
    b.Box(At({0, 1.1f, 0}, {0.14f, 0.1f, 0.36f}), kCoinRim);
    return b.mesh;
}

}  // namespace

FM_REGISTER_MODEL("Crystal", Crystal);
FM_REGISTER_MODEL("Gem", Gem);
FM_REGISTER_MODEL("Shard", Shard);
FM_REGISTER_MODEL("IconGem", IconGem);
FM_REGISTER_MODEL("IconCoin", IconCoin);

}  // namespace game::art
