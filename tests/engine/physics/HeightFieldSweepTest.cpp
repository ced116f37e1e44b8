// The culled height-field sweep against Bullet's own concave sweep of the same field: over
// flat ground, slopes, a sharp step, the field's edge, small and large capsules and a small
// sphere, moving down, up, sideways and slanted, both report the same hit (or none) exactly.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/HeightFieldSweep.h"

namespace engine::test {
namespace {

constexpr int kSamples = 9;  // 9 x 9 samples, 8 x 8 cells of 0.8 x 0.675 (a level's spacing)

/// Heights by sample: flat at 1, a 1-in-2 slope along x from sample 4 on, or a 0.6 step
/// at sample 4 along x.
std::vector<float> Heights(const std::string& kind) {
    std::vector<float> h(kSamples * kSamples, 1.0f);
    for (int z = 0; z < kSamples; ++z)
        for (int x = 4; x < kSamples; ++x) {
            float& v = h[static_cast<size_t>(z * kSamples + x)];
            if (kind == "slope") v = 1.0f + 0.4f * static_cast<float>(x - 4);
            if (kind == "step") v = 1.6f;
        }
    return h;
}

struct Field {
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    btCollisionObject object;

    explicit Field(const std::string& kind) : heights(Heights(kind)) {
        float lo = heights[0], hi = heights[0];
        for (float v : heights) lo = std::min(lo, v), hi = std::max(hi, v);
        shape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(),
                                                            1.0f, lo, hi, 1, PHY_FLOAT, false);
        shape->setLocalScaling(btVector3(0.8f, 1, 0.675f));
        object.setCollisionShape(shape.get());
        // Bullet centres the grid: put its corner at the origin, as the game does.
        object.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(3.2f, (lo + hi) / 2, 2.7f)));
    }
};

struct Case {
    const char* name;
    const char* ground;
    float radius;        // 0: a 0.05 sphere, else an upright capsule 1.8 tall
    btVector3 from, to;  // the shape's bottom
};

struct Result {
    bool hit;
    btScalar fraction;
    btVector3 point, normal;
};

Result Ours(const btConvexShape& cast, const btVector3& from, const btVector3& to, Field& f) {
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    SweepHeightField(cast, btTransform(btQuaternion::getIdentity(), from),
                     btTransform(btQuaternion::getIdentity(), to), f.object, *f.shape, cb);
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld};
}

Result Bullets(const btConvexShape& cast, const btVector3& from, const btVector3& to, Field& f) {
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    btCollisionWorld::objectQuerySingle(&cast, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &f.object,
                                        f.shape.get(), f.object.getWorldTransform(), cb, 0);
    return {cb.hasHit(), cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld};
}

TEST(HeightFieldSweep, SameHitsAsBulletsConcaveSweep) {
    // Ground at 1 (up to 2.6 on the slope's far side, 1.6 beyond the step at x = 3.2).
    // Points are where the shape's bottom starts and ends.
    const Case cases[] = {
        {"flat, landing", "flat", 0.4f, {1.5f, 2.0f, 1.5f}, {1.5f, 0.5f, 1.5f}},
        {"flat, stopping a hair above", "flat", 0.4f, {1.5f, 1.5f, 1.5f}, {1.5f, 1.0005f, 1.5f}},
        {"slope, stopping a hair off it", "slope", 0.4f, {4.0f, 1.6f, 2.0f}, {3.6f, 1.2004f, 2.0f}},
        {"flat, resting then lifted", "flat", 0.4f, {1.5f, 1.0005f, 1.5f}, {1.5f, 1.4f, 1.5f}},
        {"flat, sideways grazing", "flat", 0.4f, {1.0f, 1.0005f, 1.0f}, {1.3f, 1.0005f, 1.2f}},
        {"flat, sideways just above", "flat", 0.4f, {1.0f, 1.02f, 1.0f}, {1.3f, 1.02f, 1.2f}},
        {"flat, slanting into it", "flat", 0.4f, {1.0f, 1.2f, 1.0f}, {2.0f, 0.8f, 1.4f}},
        {"flat, on a cell corner", "flat", 0.4f, {1.6f, 1.5f, 1.35f}, {1.6f, 0.9f, 1.35f}},
        {"slope, landing", "slope", 0.4f, {4.5f, 3.0f, 2.0f}, {4.5f, 1.0f, 2.0f}},
        {"slope, walking up", "slope", 0.4f, {2.8f, 1.05f, 2.0f}, {3.6f, 1.05f, 2.0f}},
        {"slope, walking down", "slope", 0.4f, {5.0f, 1.9f, 2.0f}, {4.2f, 1.9f, 2.0f}},
        {"step, walking into it", "step", 0.4f, {2.4f, 1.1f, 2.0f}, {3.6f, 1.1f, 2.0f}},
        {"step, landing on its edge", "step", 0.4f, {3.3f, 2.0f, 2.0f}, {3.3f, 1.2f, 2.0f}},
        {"step, probe past its edge", "step", 0.0f, {3.35f, 1.75f, 2.0f}, {3.35f, 1.5f, 2.0f}},
        {"edge of the field, half off", "flat", 0.4f, {-0.2f, 1.5f, 1.0f}, {-0.2f, 0.8f, 1.0f}},
        {"edge of the field, walking off", "flat", 0.4f, {6.2f, 1.001f, 3.0f}, {7.0f, 0.9f, 3.0f}},
        {"outside the field", "flat", 0.4f, {-1.0f, 2.0f, 1.0f}, {-1.0f, 0.5f, 1.0f}},
        {"thin capsule", "slope", 0.05f, {3.3f, 1.5f, 1.0f}, {3.3f, 0.9f, 1.2f}},
        {"wide capsule", "step", 1.5f, {2.0f, 2.0f, 2.0f}, {2.5f, 1.2f, 2.0f}},
        {"from below, rising", "flat", 0.4f, {1.5f, -1.0f, 1.5f}, {1.5f, 0.5f, 1.5f}},
    };
    int hits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field(c.ground);
        std::unique_ptr<btConvexShape> cast;
        float half = 0.05f;
        if (c.radius > 0) {
            cast = std::make_unique<btCapsuleShape>(c.radius, std::max(0.0f, 1.8f - 2 * c.radius));
            half = std::max(0.9f, c.radius);
        } else {
            cast = std::make_unique<btSphereShape>(0.05f);
        }
        const btVector3 from = c.from + btVector3(0, half, 0), to = c.to + btVector3(0, half, 0);
        const Result ours = Ours(*cast, from, to, field);
        const Result bullets = Bullets(*cast, from, to, field);
        ASSERT_EQ(ours.hit, bullets.hit);
        if (!ours.hit) continue;
        ++hits;
        EXPECT_EQ(ours.fraction, bullets.fraction);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ours.point[i], bullets.point[i]);
            EXPECT_EQ(ours.normal[i], bullets.normal[i]);
        }
    }
    EXPECT_GE(hits, 10);  // the table is mostly hits, so the comparison says something
}

}  // namespace
}  // namespace engine::test
