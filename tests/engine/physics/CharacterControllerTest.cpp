// The character controller on a real Bullet world: walking, sliding along walls, steps,
// slopes, the grounded flag and the hit callback.
#include <gmock/gmock.h>

#include "PhysicsTestContext.h"
#include "engine/terrain/Terrain.h"

namespace engine::test {
namespace {

// Drives a character controller through small scenes of boxes, a ramp or terrain, then checks
// where it ended up, what it touched and what Move returned. A test builds its obstacles, sets the
// controller's limits, calls Start and only then moves it, mostly through Walk. Walk runs an
// engine frame before each Move, so the position, isGrounded and collisionFlags read afterwards
// come from the last Move. Tests about contacts attach a recorder before Start and read its hits
// once the walk is over.
class ControllerTest : public PhysicsTest {
  protected:
    /// Moves `cc` for `seconds` at `speed` along `dir` with a steady pull down, one Move per step.
    void Walk(CharacterController& cc, const Vec3& dir, float seconds, float speed = 5) {
        // The cast truncates, so adding 0.5 rounds to the nearest step; a quotient of 59.9999
        // would otherwise lose a whole step of travel.
        const int frames = static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(Time::kFixedDeltaTime);
            cc.Move((dir * speed + Vec3(0, -10, 0)) * Time::kFixedDeltaTime);
        }
    }
    /// A box ramp rising along +x at `degrees`, its lower edge near x = 0 at floor level.
    void Ramp(float degrees) {
        auto* r = Box("Ramp", Vec3(0), Vec3(12, 1, 6));
        const float a = degrees * kDeg2Rad;
        r->GetTransform().SetRotation(QuatFromEuler(Vec3(0, 0, degrees)));
        // Centre so that the top surface passes through (1, 0, 0).
        const Vec3 topNormal(-std::sin(a), std::cos(a), 0);
        // The centre lies half the length (6) up the slope and half the thickness (0.5) below the
        // surface. At 40 degrees that is about (5.92, 3.47), which puts the lower end of the top
        // face at (1, 0, 0), level with the floor.
        const Vec3 along(std::cos(a), std::sin(a), 0);
        r->GetTransform().SetPosition(Vec3(1, 0, 0) + along * 6.0f - topNormal * 0.5f);
    }
    float Feet(const CharacterController& cc) const { return cc.GetTransform().Position().y; }
};

TEST_F(ControllerTest, WalksOnFlatGroundAndIsGrounded) {
    Floor();
    auto* cc = Controller(Vec3(0, 0.05f, 0));
    Start();
    Walk(*cc, Vec3(0, 0, 1), 1.0f);
    EXPECT_TRUE(cc->isGrounded);
    EXPECT_TRUE(cc->collisionFlags & CharacterController::Below);
    EXPECT_NEAR(cc->GetTransform().Position().z, 5.0f, 0.05f);
    // At rest the feet hover skinWidth above the surface instead of touching y = 0.
    EXPECT_NEAR(Feet(*cc), cc->skinWidth, 0.03f);
    EXPECT_NEAR(cc->velocity.z, 5.0f, 0.05f);
}

TEST_F(ControllerTest, FallsWhenAirborneAndLands) {
    Floor();
    auto* cc = Controller(Vec3(0, 3, 0));
    Start();
    Steps(1);
    // A single direct Move isolates the flags of one fall in free air: 3 - 0.1 leaves the feet at
    // 2.9 with nothing touched.
    EXPECT_EQ(cc->Move(Vec3(0, -0.1f, 0)), CharacterController::None);
    EXPECT_FALSE(cc->isGrounded);
    EXPECT_NEAR(Feet(*cc), 2.9f, 1e-4f);
    // A zero direction leaves just the downward pull of 10 per second, far more than the 2.9 still
    // to fall.
    Walk(*cc, Vec3(0), 1.0f);
    EXPECT_TRUE(cc->isGrounded);
    EXPECT_NEAR(Feet(*cc), cc->skinWidth, 0.03f);
}

TEST_F(ControllerTest, SlidesAlongAWallAndReportsItsNormal) {
    Floor();
    Box("Wall", Vec3(2.5f, 1, 0), Vec3(1, 2, 20));  // face at x = 2
    auto* cc = Controller(Vec3(0, 0.05f, 0));
    auto* rec = Listen(*cc);
    Start();
    Walk(*cc, glm::normalize(Vec3(1, 0, 1)), 1.0f);
    const Vec3 p = cc->GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f - cc->radius - cc->skinWidth, 0.03f);  // held off the wall
    // The diagonal gives each axis 5 * 0.707, about 3.5 in one second, so passing 3 means the wall
    // took hardly any of the motion along z.
    EXPECT_GT(p.z, 3.0f);                                        // kept going along it
    EXPECT_TRUE(cc->collisionFlags & CharacterController::Sides);
    EXPECT_TRUE(cc->isGrounded);
    bool sawWall = false;
    // hits and hitNames are parallel: the same index describes one contact.
    for (size_t i = 0; i < rec->hits.size(); ++i)
        if (rec->hitNames[i] == "Wall") {
            sawWall = true;
            // Normals point from the obstacle toward the controller, hence -1 on x for a wall
            // standing on the +x side.
            EXPECT_NEAR(rec->hits[i].normal.x, -1.0f, 0.02f);
            EXPECT_NEAR(rec->hits[i].normal.y, 0.0f, 0.02f);
        } else {
            EXPECT_EQ(rec->hitNames[i], "Floor");
            EXPECT_GT(rec->hits[i].normal.y, 0.99f);
        }
    EXPECT_TRUE(sawWall);
}

TEST_F(ControllerTest, ClimbsStepsWithinStepOffsetOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // 0.28 and 0.45 bracket the step offset of 0.3 set below.
    for (const Case& c :
         {Case{0.2f, true}, Case{0.28f, true}, Case{0.45f, false}, Case{0.8f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        // The fixture is rebuilt for each case so that no earlier floor or step remains. TearDown
        // comes first because gtest has already run SetUp, and gtest's own TearDown closes the
        // last case.
        TearDown();
        SetUp();
        Floor();
        Box("Step", Vec3(3, c.stepHeight / 2, 0), Vec3(2, c.stepHeight, 10));  // from x = 2 to 4
        auto* cc = Controller(Vec3(0, 0.05f, 0));
        cc->stepOffset = 0.3f;
        Start();
        // 0.8 s at speed 5 covers 4 units, enough to climb at x = 2 and pass 3 without going
        // beyond the step's far edge at x = 4.
        Walk(*cc, Vec3(1, 0, 0), 0.8f);
        const Vec3 p = cc->GetTransform().Position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight + cc->skinWidth, 0.04f);
            EXPECT_GT(p.x, 3.0f);
        } else {
            EXPECT_LT(p.y, 0.1f);
            EXPECT_LT(p.x, 2.0f - cc->radius + 0.01f);
        }
        EXPECT_TRUE(cc->isGrounded);
    }
}

TEST_F(ControllerTest, ClimbsGentleSlopesAndStopsAtSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // 40 and 55 degrees lie on either side of the slope limit of 45 set below.
    for (const Case& c : {Case{20, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
        SCOPED_TRACE(c.degrees);
        TearDown();
        SetUp();
        Floor();
        Ramp(c.degrees);
        auto* cc = Controller(Vec3(-1, 0.05f, 0));
        cc->slopeLimit = 45;
        Start();
        Walk(*cc, Vec3(1, 0, 0), 1.2f, 4);
        const Vec3 p = cc->GetTransform().Position();
        if (c.climbs) {
            // Unhindered, the walk would cover 4.8 units and end at x = 3.8. On the 20 degree ramp
            // a height of 0.8 is reached only near x = 3.2, so this asks for a real climb even on
            // the gentlest case.
            EXPECT_GT(p.y, 0.8f);
            EXPECT_GT(p.x, 1.8f);
            EXPECT_TRUE(cc->isGrounded);
        } else {
            EXPECT_LT(p.y, 0.45f);  // no higher than what the step offset lends
            EXPECT_LT(p.x, 1.2f);
        }
    }
}

TEST_F(ControllerTest, WalksOverTerrainAndHitsItFromAbove) {
    auto* ground = Object("Ground", Vec3(-10, 0, -10));
    auto* t = ground->AddComponent<Terrain>();
    t->size = Vec3(20, 1, 20);
    t->resolution = 5;
    t->heights.assign(25, 0.5f);
    // Index 12 is row 2, column 2 of the 5 x 5 samples. With samples 5 units apart from -10, that
    // is world (0, 0), right on the walking line.
    t->heights[12] = 0.6f;  // a gentle bump in the middle
    ground->AddComponent<TerrainCollider>();
    auto* cc = Controller(Vec3(-5, 0.6f, 0));
    auto* rec = Listen(*cc);
    Start();
    // Ten units of travel lead from x = -5 over the bump to about x = 5, where the ground is back
    // at 0.5.
    Walk(*cc, Vec3(1, 0, 0), 2.0f);
    EXPECT_TRUE(cc->isGrounded);
    EXPECT_GT(cc->GetTransform().Position().x, 4.5f);
    EXPECT_NEAR(Feet(*cc), 0.5f + cc->skinWidth, 0.05f);
    ASSERT_FALSE(rec->hits.empty());
    EXPECT_EQ(rec->hitNames.back(), "Ground");
    EXPECT_GT(rec->hits.back().normal.y, 0.9f);
}

TEST_F(ControllerTest, IgnoresTriggersAndItsOwnChildColliders) {
    Floor();
    Box("Zone", Vec3(2, 1, 0), Vec3(1, 2, 10), true);
    auto* cc = Controller(Vec3(0, 0.05f, 0));
    Box("Backpack", Vec3(0.6f, 1, 0), Vec3(0.5f), false, &cc->GetObject());
    Start();
    Walk(*cc, Vec3(1, 0, 0), 1.0f);
    // The full 5 units show that neither the trigger across the path nor the solid child box ahead
    // held the controller back.
    EXPECT_NEAR(cc->GetTransform().Position().x, 5.0f, 0.05f);
}

TEST_F(ControllerTest, PushedAsideNeverAndShortMovesAreSkipped) {
    Floor();
    auto* cc = Controller(Vec3(0, 0.05f, 0));
    cc->minMoveDistance = 0.01f;
    Start();
    Steps(1);
    EXPECT_EQ(cc->Move(Vec3(0.005f, 0, 0)), CharacterController::None);
    // Compared exactly: a skipped move must not shift the position at all, not even by the skin
    // width.
    EXPECT_EQ(cc->GetTransform().Position(), Vec3(0, 0.05f, 0));
    cc->SetEnabled(false);
    // Cleared so that the count below covers just the Move on the disabled controller.
    Log::Clear();
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CharacterController::None);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

}  // namespace
}  // namespace engine::test
