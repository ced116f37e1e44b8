// Steering: axes that move the player the way it should go under any camera, and paths over a
// real navigation mesh that go round a corner instead of straight across the sea.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay/Steering.h"
#include "tests/engine/nav/NavTestScene.h"

namespace app::autoplay {
namespace {

using engine::Vec2;
using engine::Vec3;

// The movement step's reading of the axes: camera vectors in the ground plane, normalised,
// then forward * vertical + right * horizontal.
Vec2 MoveFor(Vec3 fwd, Vec3 right, Vec2 axes) {
    fwd.y = 0;
    right.y = 0;
    const Vec3 m = glm::normalize(fwd) * axes.x + glm::normalize(right) * axes.y;
    return Vec2(m.x, m.z);
}

TEST(SteeringTest, AxesMoveAlongTheWantedDirectionUnderAnyCamera) {
    struct Cam {
        float pitch, yaw;
    };
    const Cam cams[] = {{45, 0}, {80, 0}, {30, 90}, {60, 200}, {10, -35}};
    const Vec2 dirs[] = {{0, 1}, {1, 0}, {-1, -1}, {0.3f, -0.9f}, {-5, 2}};
    for (const Cam& c : cams) {
        const engine::Quat q = engine::QuatFromEuler(Vec3(c.pitch, c.yaw, 0));
        const Vec3 fwd = q * Vec3(0, 0, 1), right = q * Vec3(1, 0, 0);
        for (const Vec2 d : dirs) {
            const Vec2 axes = Steering::AxesFor(fwd, right, d);
            EXPECT_NEAR(std::max(std::fabs(axes.x), std::fabs(axes.y)), 1.0f, 1e-4f)
                << "full deflection";
            const Vec2 m = MoveFor(fwd, right, axes);
            const Vec2 want = glm::normalize(d);
            EXPECT_NEAR(want.x * m.y - want.y * m.x, 0, 1e-4f)
                << "pitch " << c.pitch << " yaw " << c.yaw;
            EXPECT_GT(glm::dot(want, m), 0) << "pitch " << c.pitch << " yaw " << c.yaw;
        }
    }
    EXPECT_EQ(Steering::AxesFor(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec2(0)), Vec2(0));
}

class SteeringPathTest : public engine::test::NavTest {};

TEST_F(SteeringPathTest, FollowsTheMeshRoundACornerThenHeadsForTheTarget) {
    // An L of land: a strip along x, then one up along z at its far end.
    Begin();
    Floor("Strip", -10, 10, -2, 2);
    Floor("Arm", 6, 10, 2, 20);
    const Vec3 target(8, 0, 15);
    Steering steering;
    const Vec3 first = steering.Waypoint(&Mesh(), Vec3(-8, 0, 0), target, 0);
    EXPECT_GT(first.x, 4.5f) << "along the strip first, not straight over the water";
    EXPECT_LT(first.z, 3.5f);
    ASSERT_GE(steering.Corners().size(), 2u);
    EXPECT_NEAR(steering.Corners().back().x, target.x, 0.5f);
    EXPECT_NEAR(steering.Corners().back().z, target.z, 0.5f);
    // Standing at the corner, the next point is further on; the path is kept meanwhile.
    const Vec3 next = steering.Waypoint(&Mesh(), first, target, 0.5);
    EXPECT_GT(next.z, first.z + 1);
}

TEST_F(SteeringPathTest, WalksStraightPastAPartialPathOnlyWhereThereIsGround) {
    Steering straight;
    EXPECT_EQ(straight.Waypoint(nullptr, Vec3(0), Vec3(5, 0, 5), 0), Vec3(5, 0, 5));
    EXPECT_FALSE(straight.Holding());

    // Two islands: the path ends on the near shore (x 0), the far one starts at x 4.
    Begin();
    Floor("Near", -10, 0, -2, 2);
    Floor("Far", 4, 10, -2, 2);
    const Vec3 from(-8, 0, 0), target(8, 0, 0);

    // Ground all the way (a bridge deck the mesh does not know yet): straight on to the target.
    Steering onDeck;
    onDeck.Waypoint(&Mesh(), from, target, 0, [](const Vec3&) { return true; });
    ASSERT_GE(onDeck.Corners().size(), 2u);
    EXPECT_EQ(onDeck.Corners().back(), target);
    EXPECT_LT(onDeck.Corners()[onDeck.Corners().size() - 2].x, 0.5f)
        << "the mesh part ends on the near shore";
    EXPECT_FALSE(onDeck.Holding());

    // Sea between the islands: the way stops on the near shore and the player waits there
    // instead of walking into the water.
    std::vector<float> asked;
    Steering atSea;
    atSea.Waypoint(&Mesh(), from, target, 0, [&asked](const Vec3& p) {
        asked.push_back(p.x);
        return p.x <= 0 || p.x >= 4;
    });
    ASSERT_FALSE(atSea.Corners().empty());
    EXPECT_TRUE(atSea.Holding());
    EXPECT_LT(atSea.Corners().back().x, 0.5f) << "nothing beyond the shore";
    ASSERT_FALSE(asked.empty());
    EXPECT_GT(asked.back(), 0) << "the stretch was probed past the shore";
    // Standing at the end of the way, the point to walk to is where the player stands.
    const Vec3 end = atSea.Corners().back();
    const Vec3 w =
        atSea.Waypoint(&Mesh(), end, target, 0.2, [](const Vec3& p) { return p.x <= 0; });
    EXPECT_LT(std::hypot(w.x - end.x, w.z - end.z), Steering::kCornerReach + 0.01f);

    // Off the mesh altogether with water ahead: the player stays put.
    Steering offMesh;
    const Vec3 stay = offMesh.Waypoint(nullptr, Vec3(1, 0, 0), target, 0,
                                       [](const Vec3& p) { return p.x <= 1.5f; });
    EXPECT_TRUE(offMesh.Holding());
    EXPECT_EQ(stay, Vec3(1, 0, 0));
}

}  // namespace
}  // namespace app::autoplay
