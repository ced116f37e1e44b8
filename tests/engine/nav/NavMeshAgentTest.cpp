// Agents walking on the scene's mesh through the crowd: arrival, obstacles, stopping distance,
// speed limits, warps, stops, and the transform they write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NavTestScene.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// Each test builds a small scene and steps it frame by frame, with counts written for 30 frames a
// second: Frames(15) is half a second and 30 * 20 is a limit of twenty seconds. RunUntil gives
// back a positive frame count once its condition holds, so the tests take anything else as a
// timeout.
class NavMeshAgentTest : public NavTest {
  protected:
    /// A 20 x 10 floor with a wall across x = 0 leaving a doorway at z in (3, 5).
    void WalledRoom() {
        Begin();
        Floor("Floor", -10, 10, -5, 5);
        // The box is given by centre and size, so it covers x from -0.5 to 0.5 and z from -5 to 3.
        // With 0.5 taken off for the agent radius, the doorway can be walked at z from 3.5 to 4.5.
        Box("Wall", Vec3(0, 1, -1), Vec3(1, 2, 8), false);
    }
    // Height is left out, because the walked surface may differ from the floor by a few
    // hundredths.
    static float Flat(const Vec3& a, const Vec3& b) {
        return glm::length(Vec2(a.x - b.x, a.z - b.z));
    }
};

TEST_F(NavMeshAgentTest, WalksAroundAWallToItsDestination) {
    WalledRoom();
    NavMeshAgent* agent = Agent("Walker", Vec3(-6, 0.5f, -2));
    const Vec3 goal(6, 0, -2);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Setting a destination only files the request. The path is found in a later step, so until
    // then the distance is infinite rather than 0, which would look like arrival.
    EXPECT_TRUE(agent->PathPending());
    EXPECT_TRUE(std::isinf(agent->RemainingDistance())) << "unknown until the path is computed";

    float minX = 0, maxZ = -10, topSpeed = 0;
    // The condition doubles as a check that runs each frame. It asks for closeness and near
    // standstill together, so an agent running past the goal does not count as arrived.
    const int frames = RunUntil(
        [&] {
            const Vec3 p = agent->GetTransform().Position();
            EXPECT_EQ(p, agent->NextPosition());
            EXPECT_NEAR(p.y, 0, 0.05f) << "the transform stays on the floor";
            // 1.05 is half the wall's thickness (0.5) plus the agent radius (0.5) and a little
            // slack. Inside that band the agent must be in the doorway, whose walkable part begins
            // at z 3.5.
            if (std::abs(p.x) < 1.05f) {
                EXPECT_GT(p.z, 3.3f) << "through the doorway, not the wall";
            }
            maxZ = std::max(maxZ, p.z);
            minX = std::min(minX, p.x);
            topSpeed = std::max(topSpeed, glm::length(agent->Velocity()));
            return Flat(p, goal) < 0.1f && glm::length(agent->Velocity()) < 0.01f;
        },
        30 * 20);
    ASSERT_GT(frames, 0) << "stuck at " << agent->GetTransform().Position().x << ", "
                         << agent->GetTransform().Position().z;
    EXPECT_GT(maxZ, 3.3f);
    EXPECT_LE(topSpeed, agent->speed + 1e-3f);
    EXPECT_GT(topSpeed, agent->speed * 0.9f);
    // The walk is about 12 + 2 * 5.5 long at 3.5 per second, plus speeding up and braking.
    EXPECT_GT(frames, 30 * 5);
    EXPECT_FALSE(agent->PathPending());
    // Arriving does not drop the path, so code that waits for arrival has to look at the remaining
    // distance, not at HasPath.
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavMeshPath::Status::Complete);
    EXPECT_LE(agent->RemainingDistance(), 0.1f);
    EXPECT_EQ(Flat(agent->Destination(), goal), 0.0f);
}

TEST_F(NavMeshAgentTest, RemainingDistanceFollowsThePathAndTheHeadingFollowsTheVelocity) {
    WalledRoom();
    NavMeshAgent* agent = Agent("Walker", Vec3(-6, 0, -2));
    agent->SetDestination(Vec3(6, 0, -2));
    Frames(2);
    NavMeshPath path;
    // A second path, computed from where the agent stands now, gives the expected length
    // independently of the agent's own bookkeeping.
    ASSERT_TRUE(Mesh().CalculatePath(agent->NextPosition(), Vec3(6, 0, -2), path));
    EXPECT_NEAR(agent->RemainingDistance(), path.Length(), 0.05f) << "along the path, not straight";
    // The straight line is at most 12 long, so more than 12.5 can only come from the way through
    // the door.
    EXPECT_GT(agent->RemainingDistance(), 12.5f);
    float last = agent->RemainingDistance();
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_LE(agent->RemainingDistance(), last + 1e-3f);
        last = agent->RemainingDistance();
    }
    // After a second of walking the agent faces where it goes (within its turning limit).
    const Vec3 v = agent->Velocity();
    ASSERT_GT(glm::length(v), 1.0f);
    // Yaw 0 faces +z and a positive yaw turns toward +x, hence x comes first in atan2.
    const float heading = std::atan2(v.x, v.z) * kRad2Deg;
    // DeltaAngle takes the shorter way round, so 359 and 1 count as 2 degrees apart instead of
    // 358.
    EXPECT_NEAR(DeltaAngle(agent->GetTransform().EulerAngles().y, heading), 0, 5);
}

TEST_F(NavMeshAgentTest, TurnsNoFasterThanItsAngularSpeed) {
    Begin();
    Floor("Floor", -10, 10, -10, 10);
    NavMeshAgent* agent = Agent("Walker", Vec3(0, 0, 0));
    agent->angularSpeed = 90;
    agent->SetDestination(Vec3(0, 0, -8));  // straight behind it
    Frames(15);                             // half a second: at most 45 degrees
    const float yaw = agent->GetTransform().EulerAngles().y;
    // The goal needs a turn of 180 degrees, so the limit is in force for the whole half second: 90
    // * 0.5 = 45. The sign is dropped because turning either way is fine.
    EXPECT_NEAR(std::abs(DeltaAngle(0, yaw)), 45, 3);
    agent->updateRotation = false;
    Frames(15);
    EXPECT_NEAR(agent->GetTransform().EulerAngles().y, yaw, 1e-3f)
        << "updateRotation off leaves it";
}

TEST_F(NavMeshAgentTest, MovesWithTheFrameClock) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    // One frame first puts the agent on the mesh, so the next one measures only how soon a new
    // destination takes effect.
    Frames(1);
    agent->SetDestination(Vec3(8, 0, 0));  // as an Update would
    Frames(1);
    EXPECT_GT(agent->GetTransform().Position().x, -8 + 1e-3f) << "moving within the next frame";
    Time::SetTimeScale(0);
    const Vec3 frozen = agent->GetTransform().Position();
    Frames(10);
    EXPECT_EQ(agent->GetTransform().Position(), frozen) << "a stopped clock moves nothing";
    // The time scale is shared by the whole process. Left at 0, it would freeze the rest of this
    // test and the tests after it.
    Time::SetTimeScale(1);
    // Long frames (a third of a second) walk the same way, in shorter steps.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 3);
    // Thirty frames of a third of a second are ten seconds, well over the time needed for the 16
    // units at 3.5 per second.
    EXPECT_LT(Flat(agent->GetTransform().Position(), Vec3(8, 0, 0)), 0.1f);
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    for (float stop : {0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(stop);
        NavMeshAgent* agent = Agent("Walker" + std::to_string(stop), Vec3(-8, 0, 0));
        agent->stoppingDistance = stop;
        agent->SetDestination(Vec3(8, 0, 0));
        const int frames = RunUntil(
            [&] { return !agent->PathPending() && glm::length(agent->Velocity()) < 1e-3f; },
            30 * 10);
        ASSERT_GT(frames, 0);
        const float left = Flat(agent->GetTransform().Position(), Vec3(8, 0, 0));
        EXPECT_LE(left, stop + 0.1f);
        // For a stopping distance of 0 this bound is negative and holds trivially. It bites at 1
        // and 3, where an agent that brakes too late would end up closer.
        EXPECT_GE(left, stop - 0.15f) << "it brakes instead of running past";
        EXPECT_NEAR(agent->RemainingDistance(), left, 0.05f);
        Frames(30);
        EXPECT_NEAR(Flat(agent->GetTransform().Position(), Vec3(8, 0, 0)), left, 1e-3f)
            << "and holds there";
        // The next agent walks the same line, and one left standing near the goal would be an
        // obstacle in its way.
        scene->Destroy(&agent->GetObject());
        Frames(1);
    }
}

TEST_F(NavMeshAgentTest, SpeedAndAccelerationLimitTheVelocity) {
    Begin();
    Floor("Floor", -20, 20, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-18, 0, 0));
    agent->speed = 6;
    agent->acceleration = 3;
    agent->SetDestination(Vec3(18, 0, 0));
    // This frame is kept out of the count so that the following 30 are a full second of speeding
    // up.
    Frames(1);  // the path is found in the first step
    Frames(30);
    EXPECT_NEAR(glm::length(agent->Velocity()), 3, 0.25f) << "one second at 3 per second squared";
    // Two more seconds at 3 per second squared would give 9, so the speed of 6 is what holds it
    // now.
    Frames(60);
    EXPECT_NEAR(glm::length(agent->Velocity()), 6, 0.05f);
    agent->speed = 2;  // a field changed while walking counts from the next step
    // Slowing from 6 to 2 at 3 per second squared takes 1.33 seconds, and 45 frames are 1.5.
    Frames(45);
    EXPECT_NEAR(glm::length(agent->Velocity()), 2, 0.05f);
}

TEST_F(NavMeshAgentTest, StoppedAgentsHoldAndResume) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->acceleration = 100;  // brakes at once
    agent->SetDestination(Vec3(8, 0, 0));
    Frames(30);
    agent->SetStopped(true);
    EXPECT_TRUE(agent->IsStopped());
    // A few frames to come to rest before the position is noted, since the comparison below is
    // exact.
    Frames(5);
    const Vec3 held = agent->GetTransform().Position();
    Frames(30);
    EXPECT_EQ(agent->GetTransform().Position(), held);
    EXPECT_TRUE(agent->HasPath()) << "stopping keeps the path";
    agent->SetStopped(false);
    // No new SetDestination is given: clearing the stop is enough to carry on along the kept path.
    ASSERT_GT(RunUntil([&] { return Flat(agent->GetTransform().Position(), Vec3(8, 0, 0)) < 0.1f; },
                       30 * 10),
              0);
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    // Without a path the distance is 0, unlike the infinity reported while a path is pending. Code
    // that waits for a small distance must therefore check HasPath or PathPending too.
    EXPECT_EQ(agent->RemainingDistance(), 0);
}

TEST_F(NavMeshAgentTest, WarpTeleportsOntoTheMeshAndForgetsThePath) {
    Begin();
    Floor("West", -10, -2, -5, 5);
    Floor("East", 2, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->SetDestination(Vec3(-3, 0, 0));
    Frames(10);
    // The agent is still on its way to x -3 here, so the warp has a live path and a velocity to
    // clear.
    ASSERT_TRUE(agent->Warp(Vec3(6, 0.7f, 1)));  // onto the other island, snapped down
    EXPECT_NEAR(glm::distance(agent->GetTransform().Position(), Vec3(6, 0, 1)), 0, 0.05f);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(glm::length(agent->Velocity()), 0);
    Frames(30);
    EXPECT_NEAR(glm::distance(agent->GetTransform().Position(), Vec3(6, 0, 1)), 0, 0.05f)
        << "no old path walked";
    // Now a walk back west is impossible: it goes as near as it can and says so.
    ASSERT_TRUE(agent->SetDestination(Vec3(-6, 0, 0)));
    Frames(90);
    EXPECT_EQ(agent->PathStatus(), NavMeshPath::Status::Partial);
    // The east floor begins at x 2 and loses 0.5 to the agent radius, so the nearest reachable
    // point to the goal is at about 2.5.
    EXPECT_NEAR(agent->GetTransform().Position().x, 2.6f, 0.2f);

    const Vec3 before = agent->GetTransform().Position();
    // A refused warp changes nothing: the agent stays where it was instead of landing on some far
    // part of the mesh.
    EXPECT_FALSE(agent->Warp(Vec3(0, 0, 30))) << "nowhere near the mesh";
    EXPECT_EQ(agent->GetTransform().Position(), before);
    EXPECT_FALSE(agent->SetDestination(Vec3(0, 0, 30)));
    // A NaN coordinate is refused at the call, before it can reach the path search or the
    // transform.
    EXPECT_FALSE(agent->SetDestination(Vec3(NAN, 0, 0)));
}

TEST_F(NavMeshAgentTest, MovingTheTransformPlacesTheAgentThereWithItsDestination) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->SetDestination(Vec3(8, 0, 0));
    Frames(10);
    // The agent sees that the transform is no longer where it left it and takes up its walk from
    // the new place. Unlike Warp, this keeps the destination.
    agent->GetTransform().SetPosition(Vec3(4, 0, 3));  // a restored save, say
    Frames(1);
    // The agent may already walk during this frame. At 3.5 per second that is about 0.12, hence
    // the tolerance of 0.2.
    EXPECT_LT(Flat(agent->GetTransform().Position(), Vec3(4, 0, 3)), 0.2f);
    ASSERT_GT(RunUntil([&] { return Flat(agent->GetTransform().Position(), Vec3(8, 0, 0)) < 0.1f; },
                       30 * 5),
              0);
}

TEST_F(NavMeshAgentTest, SteeredMovesSlideAlongTheMeshEdge) {
    Begin();
    Floor("Floor", -5, 5, -5, 5);
    NavMeshAgent* agent = Agent("Player", Vec3(0, 0, 0));
    Frames(1);
    // The moves add up to (10, 5), but the walkable area ends at 4.5 on both axes. After x is
    // blocked, the z part of each move must still count, or the agent would stick at the edge.
    // Move acts at once, with no frame in between.
    for (int i = 0; i < 20; ++i) agent->Move(Vec3(0.5f, 0, 0.25f));  // pushed out past the +x edge
    const Vec3 p = agent->GetTransform().Position();
    EXPECT_NEAR(p.x, 4.5f, 0.02f) << "held at the walkable edge";
    EXPECT_NEAR(p.z, 4.5f, 0.02f) << "sliding on along it to the corner";
    EXPECT_NEAR(p.y, 0, 0.05f);
    Frames(5);
    EXPECT_EQ(agent->GetTransform().Position(), p) << "no path: it stays where it was pushed";
}

TEST_F(NavMeshAgentTest, WithoutUpdatePositionOnlyTheSimulationMoves) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->updatePosition = false;
    agent->SetDestination(Vec3(8, 0, 0));
    Frames(30);
    EXPECT_EQ(agent->GetTransform().Position(), Vec3(-8, 0, 0));
    // The transform falls behind the simulated position here. That gap must not be taken for a
    // transform moved from outside, which would pull the agent back to its start.
    EXPECT_GT(agent->NextPosition().x, -7.5f);
}

TEST_F(NavMeshAgentTest, SmallOrZeroRadiusAgentsStillWalk) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->radius = 0;
    agent->SetDestination(Vec3(8, 0, 0));
    ASSERT_GT(RunUntil([&] { return Flat(agent->GetTransform().Position(), Vec3(8, 0, 0)) < 0.1f; },
                       30 * 10),
              0);
    // A radius of 0 must not lead to a division that spreads NaN into the transform.
    EXPECT_TRUE(std::isfinite(agent->GetTransform().Position().x));
}

TEST_F(NavMeshAgentTest, TwoAgentsPassEachOther) {
    Begin();
    Floor("Floor", -10, 10, -3, 3);
    NavMeshAgent* a = Agent("A", Vec3(-8, 0, 0));
    NavMeshAgent* b = Agent("B", Vec3(8, 0, 0));
    a->SetDestination(Vec3(8, 0, 0));
    b->SetDestination(Vec3(-8, 0, 0));
    // Larger than the 16 units between the agents at the start, so the first frame replaces it.
    float closest = 100;
    ASSERT_GT(RunUntil(
                  [&] {
                      closest =
                          std::min(closest, glm::distance(a->NextPosition(), b->NextPosition()));
                      return Flat(a->NextPosition(), Vec3(8, 0, 0)) < 0.2f &&
                             Flat(b->NextPosition(), Vec3(-8, 0, 0)) < 0.2f;
                  },
                  30 * 15),
              0);
    // Both walk along z = 0 toward each other, so without steering the distance would shrink to
    // almost nothing.
    EXPECT_GT(closest, 0.7f) << "they steer around each other";
}

TEST_F(NavMeshAgentTest, DisabledOrDestroyedAgentsLeaveTheCrowd) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->SetDestination(Vec3(8, 0, 0));
    Frames(10);
    EXPECT_EQ(World().AgentCount(), 1);
    agent->SetEnabled(false);
    // Disabling takes the agent out of the crowd at once, with no frame in between. Enabling it
    // again is followed by a frame before the placement is checked.
    EXPECT_EQ(World().AgentCount(), 0);
    const Vec3 held = agent->GetTransform().Position();
    Frames(10);
    EXPECT_EQ(agent->GetTransform().Position(), held);
    EXPECT_FALSE(agent->HasPath()) << "disabling forgets the path";
    agent->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(agent->IsOnNavMesh());
    scene->Destroy(&agent->GetObject());
    Frames(2);
    EXPECT_EQ(World().AgentCount(), 0);
}

TEST_F(NavMeshAgentTest, CallsBetweenASourceChangeAndTheRebuildAreSafe) {
    Begin();
    SceneObject* floor = Floor("Floor", -10, 10, -5, 5);
    SceneObject* extra = Floor("Extra", 10, 20, -5, 5);
    NavMeshAgent* agent = Agent("Walker", Vec3(-8, 0, 0));
    agent->SetDestination(Vec3(8, 0, 0));
    Frames(10);
    extra->SetActive(false);  // a rebuild is due; the queries below must not pull it in
    EXPECT_GT(glm::length(agent->Velocity()), 0.1f);
    EXPECT_GT(agent->RemainingDistance(), 1);
    // Counted before SetDestination, which triggers the second build. It shows that reading the
    // velocity and the distance above was answered from the old mesh.
    EXPECT_EQ(World().BuildCount(), 1);
    EXPECT_TRUE(agent->SetDestination(Vec3(5, 0, 2)))
        << "this one rebuilds first, then places the agent";
    EXPECT_EQ(World().BuildCount(), 2);
    EXPECT_TRUE(agent->IsOnNavMesh());
    ASSERT_GT(RunUntil([&] { return Flat(agent->GetTransform().Position(), Vec3(5, 0, 2)) < 0.1f; },
                       30 * 10),
              0);

    // Every source gone: the rebuild finds nothing, and the agent waits without a mesh.
    floor->SetActive(false);
    // Drops earlier lines so that the check below sees only what the empty rebuild reports.
    Log::Clear();
    EXPECT_FALSE(agent->SetDestination(Vec3(0, 0, 0)));
    const Vec3 here = agent->GetTransform().Position();
    // With no mesh to move on, Move leaves the transform alone, and Warp reports failure.
    agent->Move(Vec3(1, 0, 0));
    EXPECT_FALSE(agent->Warp(Vec3(0, 0, 0)));
    Frames(5);
    EXPECT_EQ(agent->GetTransform().Position(), here);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->Velocity(), Vec3(0));
    EXPECT_FALSE(Log::Lines().empty()) << "the empty mesh is reported";
    floor->SetActive(true);
    Frames(1);
    EXPECT_TRUE(agent->IsOnNavMesh()) << "placed again once there is a mesh";
}

TEST_F(NavMeshAgentTest, AgentOffTheMeshReportsOnceAndWaits) {
    Begin();
    Floor("Floor", -10, 10, -5, 5);
    // The floor ends at z 5, so the agent starts 35 units away from it.
    NavMeshAgent* agent = Agent("Lost", Vec3(0, 0, 40));
    Frames(10);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vec3(0, 0, 0)));
    // Ten frames and a refused destination together give a single line. Without that limit, a lost
    // agent would fill the log at frame rate.
    ASSERT_EQ(Log::Lines().size(), 1u) << ::testing::PrintToString(Log::Lines());
    EXPECT_THAT(Log::Lines()[0],
                HasSubstr("NavMeshAgent on \"Lost\": no navigation mesh near (0, 0, 40)"));
    for (int i = 0; i < 10; ++i) {  // moved about off the mesh (a character falling, say)
        agent->GetTransform().SetPosition(Vec3(0, -static_cast<float>(i), 40));
        Frames(1);
    }
    EXPECT_EQ(Log::Lines().size(), 1u) << "one line for the whole stretch";
    // Getting onto the mesh ends the stretch and arms the message again, so the next departure is
    // reported.
    agent->GetTransform().SetPosition(Vec3(0, 0, 0));
    Frames(1);
    EXPECT_TRUE(agent->IsOnNavMesh());
    agent->GetTransform().SetPosition(Vec3(0, 0, 50));
    Frames(1);
    EXPECT_EQ(Log::Lines().size(), 2u) << "leaving the mesh again is a new stretch";
}

}  // namespace
}  // namespace engine::test
