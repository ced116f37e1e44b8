// PoseRig: parts of a character follow the clips its Animator's parameters weigh in: nothing
// moves at rest, a walk swings a leg once the speed is up, a dig that overrides takes the arm over
// from the walk, the pace follows a speed parameter, parameters are followed by name when the
// Animator's list changes, and bad rig data is named at load.
#include "../core/CoreTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PoseRig.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine::test {
namespace {

PoseRig::Clip MakeClip(std::string name, std::string parameter,
                       std::vector<PoseRig::Channel> channels, float period = 1,
                       bool additive = true, PoseRig::Wave wave = PoseRig::Wave::Sine) {
    PoseRig::Clip c;
    c.name = std::move(name);
    c.parameter = std::move(parameter);
    c.channels = std::move(channels);
    c.period = period;
    c.additive = additive;
    c.wave = wave;
    return c;
}

class PoseRigTest : public CoreTest {
  protected:
    // A body with an arm and a leg below it; the arm starts turned 10 degrees about z.
    void Build(std::vector<PoseRig::Clip> clips) {
        Scene& s = NewScene();
        SceneObject* body = s.CreateObject("Body");
        anim = body->AddComponent<Animator>();
        anim->parameters = {{"Speed", false, 0}, {"Dig", true, 0}, {"MineSpeed", false, 1}};
        for (const char* name : {"Arm", "Leg"}) {
            SceneObject* part = s.CreateObject(name);
            part->GetTransform().SetParent(&body->GetTransform(), false);
            part->GetTransform().SetLocalPosition({0, 1, 0});
        }
        arm = body->GetTransform().Find("Arm");
        leg = body->GetTransform().Find("Leg");
        arm->SetLocalEulerAngles({0, 0, 10});
        rig = body->AddComponent<PoseRig>();
        rig->clips = std::move(clips);
        Start();
    }
    /// Angle in degrees between the part's rotation now and `euler`.
    static float Off(const Transform* t, Vec3 euler) {
        const Quat d = glm::inverse(QuatFromEuler(euler)) * t->LocalRotation();
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w))));
    }
    Animator* anim = nullptr;
    PoseRig* rig = nullptr;
    Transform* arm = nullptr;
    Transform* leg = nullptr;
};

TEST_F(PoseRigTest, AWalkSwingsOnlyOnceTheSpeedIsUp) {
    PoseRig::Channel swing{"Leg", {}, {30, 0, 0}, {0, 0.1f, 0}, 0};
    Build({MakeClip("walk", "Speed", {swing})});
    Frames(20);
    EXPECT_LT(Off(leg, {0, 0, 0}), 0.01f) << "standing still";
    EXPECT_NEAR(leg->LocalPosition().y, 1, 1e-5f);
    EXPECT_LT(Off(arm, {0, 0, 10}), 0.01f) << "a bone no clip names keeps its pose";

    anim->SetFloat("Speed", 1);
    float widest = 0, highest = 0;
    for (int i = 0; i < 60; ++i) {  // two periods, the weight eased in within the first
        Frames(1);
        widest = std::max(widest, Off(leg, {0, 0, 0}));
        highest = std::max(highest, leg->LocalPosition().y - 1);
    }
    EXPECT_NEAR(widest, 30, 1.5f);
    EXPECT_NEAR(highest, 0.1f, 0.01f);
    EXPECT_NEAR(rig->Weight(0), 1, 1e-3f);

    anim->SetFloat("Speed", 0);
    Frames(30);
    EXPECT_LT(Off(leg, {0, 0, 0}), 0.5f) << "eased back to rest";
}

// A bone posed as last frame is not written again, so a still rig marks nothing moved; but a
// bone someone else turned is posed again at the next late step.
TEST_F(PoseRigTest, AStillPoseWritesNothingUntilSomeoneElseMovesTheBone) {
    PoseRig::Channel swing{"Leg", {}, {30, 0, 0}, {}, 0};
    Build({MakeClip("walk", "Speed", {swing})});
    Frames(400);  // the walk's weight has eased all the way to nothing
    ASSERT_EQ(rig->Weight(0), 0.0f);
    const uint32_t version = leg->WorldVersion();
    Frames(5);
    EXPECT_EQ(leg->WorldVersion(), version) << "nothing written";
    leg->SetLocalEulerAngles({0, 45, 0});
    leg->SetLocalPosition({0, 3, 0});
    Frames(1);
    EXPECT_LT(Off(leg, {0, 0, 0}), 0.01f) << "posed again";
    EXPECT_NEAR(leg->LocalPosition().y, 1, 1e-5f);
}

TEST_F(PoseRigTest, AnOverridingDigTakesTheArmOverFromTheWalk) {
    PoseRig::Channel walk{"Arm", {}, {40, 0, 0}, {}, 0};
    PoseRig::Channel dig{"Arm", {-90, 0, 0}, {}, {}, 0};
    Build({MakeClip("walk", "Speed", {walk}), MakeClip("dig", "Dig", {dig}, 1, false)});
    anim->SetFloat("Speed", 1);
    anim->SetBool("Dig", true);
    Frames(30);
    // Turned from the rest pose by the dig's -90 about x, whatever the walk's swing is now.
    const Quat want = QuatFromEuler({0, 0, 10}) * QuatFromEuler({-90, 0, 0});
    const Quat d = glm::inverse(want) * arm->LocalRotation();
    EXPECT_LT(glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w)))), 1.0f);
}

TEST_F(PoseRigTest, AClipsPaceFollowsItsSpeedParameter) {
    PoseRig::Channel c{"Leg", {}, {}, {0, 1, 0}, 0};
    PoseRig::Clip slow = MakeClip("slow", "", {c}, 2, true, PoseRig::Wave::Ramp);
    PoseRig::Clip fast = slow;
    fast.channels[0].bone = "Arm";
    fast.speedParameter = "MineSpeed";
    Build({slow, fast});
    anim->SetFloat("MineSpeed", 2);
    Frames(15);  // half a second: a quarter of the slow ramp, half of the doubled one
    EXPECT_NEAR(leg->LocalPosition().y - 1, -0.5f, 0.05f);
    EXPECT_NEAR(arm->LocalPosition().y - 1, 0.0f, 0.05f);
}

TEST_F(PoseRigTest, ParametersAreFollowedByNameWhenTheListChanges) {
    PoseRig::Channel swing{"Leg", {}, {30, 0, 0}, {}, 0};
    Build({MakeClip("walk", "Speed", {swing})});
    anim->SetFloat("Speed", 1);
    Frames(30);
    EXPECT_NEAR(rig->Weight(0), 1, 1e-3f);
    // The list rebuilt with "Speed" elsewhere (at 0) and another parameter where it stood.
    anim->parameters = {{"Dig", true, 1}, {"Speed", false, 0}};
    Frames(30);
    EXPECT_NEAR(rig->Weight(0), 0, 1e-3f) << "still reads Speed, not what took its place";
    anim->parameters.erase(anim->parameters.begin() + 1);  // no "Speed" at all: reads as 0
    anim->parameters.push_back({"Speed", false, 1});
    Frames(30);
    EXPECT_NEAR(rig->Weight(0), 1, 1e-3f);
    anim->parameters.pop_back();
    Frames(30);
    EXPECT_NEAR(rig->Weight(0), 0, 1e-3f) << "an unknown name reads as 0";
}

TEST(PoseRigWaveTest, WavesOverOnePeriod) {
    using W = PoseRig::Wave;
    const struct {
        W wave;
        float at, want;
    } cases[] = {{W::Sine, 0.25f, 1},    {W::Sine, 0.75f, -1}, {W::Bounce, 0.75f, 1},
                 {W::Bounce, 0.5f, 0},   {W::Strike, 0, -1},   {W::Strike, 0.7f, 1},
                 {W::Strike, 0.85f, 0},  {W::Ramp, 0, -1},     {W::Ramp, 0.5f, 0},
                 {W::Ramp, 1.25f, -0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(PoseRig::WaveAt(c.wave, c.at), c.want, 1e-4f) << int(c.wave) << " at " << c.at;
}

TEST_F(PoseRigTest, BadRigDataIsNamed) {
    PoseRig::Clip c = MakeClip("wave", "Waving", {{"Hand", {}, {10, 0, 0}, {}, 0}}, 0);
    c.speedParameter = "Pace";
    Build({c});
    std::vector<std::string> errors;
    rig->Validate(errors);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "clip \"wave\": no Animator parameter \"Waving\" on this object",
                          "clip \"wave\": no Animator parameter \"Pace\" on this object",
                          "clip \"wave\": period must be above 0",
                          "clip \"wave\": no bone \"Hand\" below this object"}));
}

}  // namespace
}  // namespace engine::test
