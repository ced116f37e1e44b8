// Player movement from the input: keyboard over joystick, the joystick as a direction only,
// the moving threshold, turning, the "Speed" parameter; the debug key c and the arrival
// sequence of a fresh level.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "tests/game/player/PlayerFixture.h"

namespace game::test {
namespace {

using engine::Vec3;

// Drives the player with scripted axis, joystick and key input and checks the displacement,
// heading, animator speed, cart chain and arrival that result. Step sets the input, runs a single
// frame and returns the horizontal move, so a test can measure exactly one frame. The input stays
// set afterwards and acts on later frames too. A scene has to be loaded first, because Step and
// the two getters look the player up in the current scene.
class MovementTest : public PlayerFixture {
  protected:
    /// Horizontal displacement of one frame with the given input.
    Vec3 Step(float v, float h, float jv = 0, float jh = 0) {
        engine::Input::SetAxis("Vertical", v);
        engine::Input::SetAxis("Horizontal", h);
        // The horizontal part goes first here, while Step itself takes the vertical part first.
        engine::Input::SetJoystick(jh, jv);
        const Vec3 before = Player().GetTransform().Position();
        Frames(1);
        Vec3 d = Player().GetTransform().Position() - before;
        d.y = 0;
        return d;
    }
    float Speed() { return Player().GetComponent<engine::Animator>()->GetFloat("Speed"); }
    float Heading() { return Player().GetTransform().EulerAngles().y; }
};

TEST_F(MovementTest, InputBecomesOneStepAlongTheCameraHeading) {
    Load("Bare");  // the camera looks along +z, its right is +x
    // One frame at full speed: 7 units per second at 30 frames per second, about 0.233 units.
    const float full = 7.0f / 30;
    struct Case {
        const char* what;
        float v, h, jv, jh;
        Vec3 step;
        float speed;
    };
    // Values run v, h, jv, jh. The keyboard diagonal moves a full step on both axes, 1.41 times as
    // far as straight ahead, yet still reports speed 1. The joystick push of -0.3, -0.3 is scaled
    // to length one first, so each axis gets full / 1.41, about 0.165.
    const std::vector<Case> cases = {
        {"keyboard forward", 1, 0, 0, 0, {0, 0, full}, 1},
        {"keyboard diagonal is not normalised", 1, 1, 0, 0, {full, 0, full}, 1},
        {"keyboard half right", 0, 0.5f, 0, 0, {full / 2, 0, 0}, 0.5f},
        {"keyboard wins over the joystick", 0, -1, 1, 0, {-full, 0, 0}, 1},
        {"a small joystick push walks at full speed", 0, 0, 0.1f, 0, {0, 0, full}, 1},
        {"the joystick gives a direction",
         0,
         0,
         -0.3f,
         -0.3f,
         {-full / std::sqrt(2.0f), 0, -full / std::sqrt(2.0f)},
         1},
        {"keyboard under 0.01 leaves the joystick in charge", 0.005f, 0, 0, 0.2f, {full, 0, 0}, 1},
        {"no input", 0, 0, 0, 0, {0, 0, 0}, 0},
    };
    // The cases share one scene and start where the last one ended; Step overwrites all four
    // inputs, so nothing leaks from case to case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 d = Step(c.v, c.h, c.jv, c.jh);
        // Within 1%: the controller's sweeps keep a skin off the ground and what they touch.
        EXPECT_NEAR(glm::length(d - c.step), 0, 0.01f * full) << d.x << ", " << d.z;
        EXPECT_FLOAT_EQ(Speed(), c.speed);
    }
}

TEST_F(MovementTest, AFallOffTheGroundEndsWhereThePlayerLastStood) {
    Load("Bare");
    const Vec3 stood = Player().GetTransform().Position();
    // Off the terrain's edge, as walking off the island would leave it.
    Player().GetTransform().SetPosition({150, stood.y, 0});
    // One second of falling: the speed starts at 9.8 and grows by 9.8 per second, which makes
    // roughly 15 units, clear of the 10 checked below.
    Frames(30);
    EXPECT_LT(Player().GetTransform().Position().y, stood.y - 10) << "falling";
    Frames(60);
    EXPECT_NEAR(glm::distance(Player().GetTransform().Position(), stood), 0, 0.1f);
    EXPECT_FLOAT_EQ(Player().AppliedGravity(), -9.8f) << "standing again";
}

TEST_F(MovementTest, TheFirstTurnLandsOnTheHeadingAndLaterTurnsAreSmoothed) {
    Load("Bare");
    Step(0, 1);  // to the right: heading 90
    EXPECT_NEAR(Heading(), 90, 1e-3f) << "lookDir starts all zero, so the first turn is exact";
    Step(-1, 0);  // backwards: heading 180, reached gradually
    const float afterOne = Heading();
    // The two bounds show that the turn has begun but has not snapped to 180.
    EXPECT_GT(afterOne, 90.5f);
    EXPECT_LT(afterOne, 150.0f);
    // Thirty more frames are a second, about ten time constants, so what remains of the turn is
    // well under the one degree allowed.
    for (int i = 0; i < 30; ++i) Step(-1, 0);
    EXPECT_NEAR(Heading(), 180, 1) << "about 0.1 s time constant";

    // Inputs between 0.01 and 0.1 move the character without turning it.
    const float heading = Heading();
    // 0.08 is above the 0.01 that counts as keyboard input but below the 0.1 needed to turn, so
    // the heading must stay exactly equal.
    const Vec3 d = Step(0, 0.08f);
    EXPECT_GT(d.x, 0.0f);
    EXPECT_EQ(Heading(), heading);
}

TEST_F(MovementTest, DebugKeyCAddsACart) {
    Load();
    PressAndFrame("c");
    PressAndFrame("c");
    EXPECT_EQ(Player().CartCount(), 2);
    // The chain runs from the player to the first cart and from that to the second, which is child
    // 1 of the carts parent.
    EXPECT_EQ(Player().follower->follower.Get(), CartAt(1).GetComponent<FollowTrace>());
}

TEST_F(MovementTest, AFreshLevelBringsThePlayerOutOfTheArrivalPortal) {
    std::string error;
    // Loaded directly, because Load would run frames past the start of the arrival and expects the
    // player to be shown by then.
    ASSERT_TRUE(engine.LoadSceneNow("Arrival", error)) << error;
    engine::SceneObject& portal = *Scene().Find("Portal");
    engine::SceneObject& player = Player().GetObject();
    EXPECT_FALSE(player.ActiveSelf()) << "hidden while the portal opens";
    EXPECT_TRUE(portal.ActiveSelf());
    EXPECT_EQ(portal.GetTransform().Position(), Vec3(3, 0.5f, 4))
        << "under the player, at its own height";
    EXPECT_EQ(portal.GetTransform().LocalScale(), Vec3(0.1f));

    int hiddenFrames = 0;
    // The limit of 100 ends the loop if the player never appears.
    while (!player.ActiveSelf() && hiddenFrames < 100) {
        Frames(1);
        ++hiddenFrames;
    }
    EXPECT_GE(hiddenFrames, 30) << "the portal grows for a second first";
    EXPECT_LE(hiddenFrames, 35);
    EXPECT_NEAR(portal.GetTransform().LocalScale().x, 1.5f, 1e-4f);
    Frames(10);
    const Vec3 walked = player.GetTransform().Position() - Vec3(3, 0, 4);
    EXPECT_NEAR(walked.x, 10 * 7.0f / 30, 0.02f) << "ten steps forward and right";
    EXPECT_NEAR(walked.z, 10 * 7.0f / 30, 0.02f);
    Run(1.3);
    EXPECT_FALSE(portal.ActiveSelf()) << "the portal shrinks away";
    // Compared exactly, height included: without input the player must not drift while the portal
    // closes.
    EXPECT_EQ(player.GetTransform().Position() - Vec3(3, 0, 4), walked) << "then the player stands";
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(MovementTest, LayerActionsKeepTheListOrderAndTheFirstAreaOfAnAction) {
    Load("Bare");
    engine::SceneObject* dig = Scene().CreateObject("DigArea");
    engine::SceneObject* trade = Scene().CreateObject("TradeArea");
    auto* digAsc = dig->AddComponent<ActionStayCollision>();
    auto* tradeAsc = trade->AddComponent<ActionStayCollision>();
    // Trade is listed twice with different areas. The first entry, tradeAsc, must win, the later
    // digAsc is dropped with a log line, and the keys keep the order Trade, Dig.
    const auto map = PlayerCTRL::ListToDict({{PlayerCTRL::Action::Trade, tradeAsc},
                                             {PlayerCTRL::Action::Dig, digAsc},
                                             {PlayerCTRL::Action::Trade, digAsc}});
    ASSERT_EQ(map.Keys(), (std::vector<PlayerCTRL::Action>{PlayerCTRL::Action::Trade,
                                                           PlayerCTRL::Action::Dig}));
    EXPECT_EQ(map.Find(PlayerCTRL::Action::Trade)->Get(), tradeAsc);
    // Looks at the newest log line, so nothing may be logged between ListToDict and this check.
    EXPECT_NE(engine::Log::Lines().back().find("Trade is listed twice"), std::string::npos);
}

}  // namespace
}  // namespace game::test
