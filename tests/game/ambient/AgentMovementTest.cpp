// AgentMovement: the keyboard axes walk a navigation agent one step ahead in the camera's
// terms, pulled onto the mesh, with the animation speed following the axes.
#include "game/ambient/AgentMovement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/render/Camera.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Log;
using engine::Vec3;

// Each test builds its own small world through Make, sets the input axes and then reads the
// agent's destination, the walker's position or the log after running frames.
class AgentMovementTest : public GameTest {
  protected:
    /// A 40 x 40 floor with its top at 0 and a 10 x 10 plateau at height 3 around (15, 15);
    /// a main camera looking along +x, pitched down 30 degrees; the walker at `at`.
    void Make(Vec3 at, bool withCamera = true, bool withAnimator = true) {
        NewScene("Walk");
        // Positions are box centres, so a top surface lies half the height above: the floor gives
        // -0.5 + 0.5 = 0 and the plateau 1.5 + 1.5 = 3.
        auto box = [&](const char* name, Vec3 center, Vec3 size) {
            engine::SceneObject* o = Scene().CreateObject(name);
            o->GetTransform().SetPosition(center);
            o->AddComponent<engine::NavMeshSource>()->size = size;
        };
        box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        box("Plateau", Vec3(15, 1.5f, 15), Vec3(10, 3, 10));
        if (withCamera) {
            engine::SceneObject* cam = Scene().CreateObject("Camera");
            cam->tag = "MainCamera";
            cam->GetTransform().SetPosition(Vec3(-10, 8, 0));
            // The yaw of 90 turns the view to +x. The pitch of 30 is there to show that looking
            // down does not shorten the step, which must stay level and one unit long.
            cam->GetTransform().SetEulerAngles(Vec3(30, 90, 0));
            cam->AddComponent<engine::Camera>();
        }
        walker = Scene().CreateObject("Walker");
        walker->GetTransform().SetPosition(at);
        agent = walker->AddComponent<engine::NavMeshAgent>();
        if (withAnimator) {
            anim = walker->AddComponent<engine::Animator>();
            // Starting Speed at 0.5 rather than 0 means a later reading of 0 has to have been
            // written by AgentMovement.
            anim->parameters = {{"Speed", false, 0.5f}};
        }
        walker->AddComponent<AgentMovement>();
    }
    Vec3 Pos() const { return walker->GetTransform().Position(); }

    engine::SceneObject* walker = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
};

TEST_F(AgentMovementTest, WithoutInputTheAgentHoldsAtTheNearestMeshPoint) {
    // The walker starts 0.6 above the floor, so a destination at height 0 shows that the point was
    // projected onto the mesh.
    Make(Vec3(2, 0.6f, 3));
    Frames(1);
    EXPECT_NEAR(glm::distance(agent->Destination(), Vec3(2, 0, 3)), 0, 0.05f);
    EXPECT_EQ(anim->GetFloat("Speed"), 0);
    Frames(30);
    EXPECT_NEAR(glm::distance(Pos(), Vec3(2, 0, 3)), 0, 0.05f);
    EXPECT_TRUE(Log::Lines().empty()) << ::testing::PrintToString(Log::Lines());
}

TEST_F(AgentMovementTest, AxesAimOneStepAheadInTheCamerasTerms) {
    struct Case {
        float v, h;
        Vec3 step;  // the camera looks along +x, so its right is -z
        float speed;
    };
    // Each step is v times the camera's forward plus h times its right. For v = 0.3 and h = -0.4
    // that is (0.3, 0, 0.4), with speed sqrt(0.09 + 0.16) = 0.5. For 1 and 1 the step is about
    // 1.41 long, but the speed stays at 1.
    const Case cases[] = {
        {1, 0, {1, 0, 0}, 1},
        {-1, 0, {-1, 0, 0}, 1},
        {0, 1, {0, 0, -1}, 1},
        {0.5f, 0, {0.5f, 0, 0}, 0.5f},
        {1, 1, {1, 0, -1}, 1},  // not normalised; the speed is capped
        {0.3f, -0.4f, {0.3f, 0, 0.4f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.v) + "," + ::testing::PrintToString(c.h));
        Make(Vec3(0, 0, 0));
        Frames(1);
        engine::Input::SetAxis("Vertical", c.v);
        engine::Input::SetAxis("Horizontal", c.h);
        // Axis values persist between frames and cases, so the settling frame may already move the
        // walker under the previous case's input. The expected step is therefore measured from the
        // position read just before the tested frame.
        const Vec3 from = Pos();
        Frames(1);
        EXPECT_NEAR(glm::distance(agent->Destination(), from + c.step), 0, 0.05f);
        EXPECT_NEAR(anim->GetFloat("Speed"), c.speed, 1e-5f);
    }
}

TEST_F(AgentMovementTest, HoldingForwardWalksAlongTheCamerasHeading) {
    Make(Vec3(-10, 0, 0));
    engine::Input::SetAxis("Vertical", 1);
    Run(2);
    // The factor 0.6 leaves room for the agent to gather speed; a destination set only once would
    // stop it after about one unit.
    EXPECT_GT(Pos().x, -10 + 2 * agent->speed * 0.6f) << "the step ahead keeps it walking";
    EXPECT_NEAR(Pos().z, 0, 0.05f);
    engine::Input::SetAxis("Vertical", 0);
    const Vec3 released = Pos();
    Run(1);
    const Vec3 stopped = Pos();
    EXPECT_LT(glm::distance(stopped, released), 1.0f)
        << "letting go brakes it within its braking distance";
    Run(1);
    EXPECT_LT(glm::distance(Pos(), stopped), 0.01f) << "and it stays stopped";
}

TEST_F(AgentMovementTest, OnHighGroundTheStepStaysOneUnitAcross) {
    Make(Vec3(13, 3, 15));
    engine::Input::SetAxis("Vertical", 1);
    Frames(2);
    // Only the level part is measured, since the destination's height is checked separately. The
    // aim is near x = 14, still on the plateau, which spans 10 to 20.
    const Vec3 d = agent->Destination() - Pos();
    EXPECT_NEAR(glm::length(Vec3(d.x, 0, d.z)), 1, 0.05f)
        << "the walker's height does not shorten the step";
    EXPECT_NEAR(agent->Destination().y, 3, 0.05f);
}

TEST_F(AgentMovementTest, AStepOffTheMeshIsPulledOntoIt) {
    // One unit ahead would be 20.3, past the walkable edge, so the destination is brought back to
    // 19.5.
    Make(Vec3(19.3f, 0, 0));  // the walkable floor ends at 19.5
    engine::Input::SetAxis("Vertical", 1);
    Frames(2);
    EXPECT_NEAR(agent->Destination().x, 19.5f, 0.05f);
    EXPECT_NEAR(agent->Destination().z, 0, 0.05f);
}

TEST_F(AgentMovementTest, MissingPartsAreNamedAndSkipped) {
    Make(Vec3(0, 0, 0), /*withCamera=*/false, /*withAnimator=*/false);
    engine::Input::SetAxis("Vertical", 1);
    // Ten frames with the same parts missing must still give exactly two log lines, the camera's
    // first: each gap is reported once, not per frame.
    Frames(10);
    EXPECT_NEAR(glm::distance(Pos(), Vec3(0, 0, 0)), 0, 0.05f) << "no camera, no direction";
    EXPECT_THAT(Log::Lines(),
                ::testing::ElementsAre(::testing::HasSubstr("\"Walker\": no main camera"),
                                       ::testing::HasSubstr("\"Walker\": no Animator")));
}

}  // namespace
}  // namespace game::test
