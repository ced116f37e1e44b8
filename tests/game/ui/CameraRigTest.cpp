// CameraRig: follows smoothly and never loses the player, fits narrow windows by widening the
// view and then pulling back, and leaves the camera's own placement to the facility zoom and the
// portal's flight.
#include "game/ui/CameraRig.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using engine::Vec3;

class CameraRigTest : public GameTest {
  protected:
    /// A rig at the origin with the camera 12 up and 11.5 back, pitched 45 degrees, following
    /// a plain object standing at `at`.
    void Make(Vec3 at = Vec3(0)) {
        NewScene("Rig");
        target = Scene().CreateObject("Target");
        target->GetTransform().SetPosition(at);
        engine::SceneObject* r = Scene().CreateObject("CameraRig");
        engine::SceneObject* c = Scene().CreateObject("Main Camera", &r->GetTransform());
        c->tag = "MainCamera";
        c->GetTransform().SetLocalPosition(kOffset);
        c->GetTransform().SetLocalEulerAngles(Vec3(45, 0, 0));
        cam = c->AddComponent<engine::Camera>();
        cam->fieldOfView = 50;
        rig = r->AddComponent<CameraRig>();
        rig->target = &target->GetTransform();
        Frames(1);
    }
    Vec3 RigAt() const { return rig->GetTransform().Position(); }
    bool OnScreen(Vec3 p) const {
        const Vec3 s = cam->WorldToScreenPoint(p);
        return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= float(cam->PixelWidth()) &&
               s.y <= float(cam->PixelHeight());
    }
    static float HalfWidth(const CameraRig::Fit& f, float aspect) {
        return std::tan(f.fieldOfView * engine::kDeg2Rad * 0.5f) * aspect * f.scale;
    }

    static constexpr Vec3 kOffset{0, 12, -11.5f};
    engine::SceneObject* target = nullptr;
    engine::Camera* cam = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(CameraRigTest, NarrowWindowsWidenTheViewThenPullBackToKeepTheReferenceWidth) {
    Make();
    const CameraRig::Fit ref = rig->FitFor(16.0f / 9);
    EXPECT_FLOAT_EQ(ref.fieldOfView, 50);
    EXPECT_FLOAT_EQ(ref.scale, 1);
    EXPECT_FLOAT_EQ(ref.pitch, 0);
    const float want = HalfWidth(ref, 16.0f / 9);
    // Landscape keeps the whole width; a 9:16 portrait its share of it, tilted down.
    struct Case {
        float aspect, share, pitch;
    };
    for (const Case c : {Case{21.0f / 9, 1, 0}, Case{4.0f / 3, 1, 0}, Case{1, 1, 0},
                         Case{9.0f / 16, rig->portraitWidth, rig->portraitPitch},
                         Case{1.0f / 3, rig->portraitWidth, rig->portraitPitch}}) {
        SCOPED_TRACE(c.aspect);
        const CameraRig::Fit f = rig->FitFor(c.aspect);
        EXPECT_GE(f.fieldOfView, 50);
        EXPECT_LE(f.fieldOfView, rig->maxFieldOfView);
        EXPECT_LE(f.scale, rig->maxDistanceScale);
        EXPECT_FLOAT_EQ(f.pitch, c.pitch);
        if (c.aspect >= 16.0f / 9) {
            EXPECT_FLOAT_EQ(f.fieldOfView, 50) << "wide windows keep the view";
        } else if (f.scale < rig->maxDistanceScale) {
            EXPECT_NEAR(HalfWidth(f, c.aspect), want * c.share, 1e-3f) << "the width kept";
        }
    }
    EXPECT_GT(rig->FitFor(9.0f / 16).scale, 1) << "portrait pulls back past the widest view";
    EXPECT_FLOAT_EQ(rig->FitFor(4.0f / 3).scale, 1) << "4:3 needs only a wider view";
}

TEST_F(CameraRigTest, FollowsSmoothlyLooksAheadOfAWalkAndSettlesOnTheTarget) {
    Make();
    // Walk at the player's speed along +x for two seconds.
    float biggestStep = 0;
    for (int i = 0; i < 60; ++i) {
        const float before = RigAt().x;
        target->GetTransform().SetPosition(target->GetTransform().Position() +
                                           Vec3(7 * kStep, 0, 0));
        Frames(1);
        biggestStep = std::max(biggestStep, std::abs(RigAt().x - before));
        EXPECT_TRUE(OnScreen(target->GetTransform().Position())) << "frame " << i;
    }
    const float ahead = RigAt().x - target->GetTransform().Position().x;
    EXPECT_GT(ahead, 0.5f * rig->lookAhead) << "it shows the way ahead";
    EXPECT_LE(ahead, rig->lookAhead + 1e-3f);
    EXPECT_LT(biggestStep, 2 * 7 * kStep) << "no jumps";
    // Standing still, the lead eases away and the rig settles on the target.
    Run(10);
    EXPECT_NEAR(RigAt().x, 14, 0.05f);
    EXPECT_NEAR(RigAt().y, 0, 1e-4f) << "it keeps its height";
    EXPECT_EQ(rig->FramesOutside(), 0);
    EXPECT_GT(rig->FramesChecked(), 60);
}

// Walking toward the camera the screen shows least ahead of the player: the framing leads
// farther that way than walking away from it.
TEST_F(CameraRigTest, LooksFartherAheadWalkingTowardTheCamera) {
    float lead[2];
    for (int way = 0; way < 2; ++way) {
        Make();
        const float z = way == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 90; ++i) {
            target->GetTransform().SetPosition(target->GetTransform().Position() +
                                               Vec3(0, 0, z * 7 * kStep));
            Frames(1);
            EXPECT_TRUE(OnScreen(target->GetTransform().Position() + Vec3(0, 0.9f, 0)));
        }
        lead[way] = (RigAt().z - target->GetTransform().Position().z) * z;
    }
    EXPECT_GT(lead[0], 0.7f * rig->lookAhead) << "away from the camera";
    EXPECT_GT(lead[1], 0.7f * rig->lookAheadTowardCamera) << "toward it";
    EXPECT_GT(lead[1], lead[0] + 1);
}

TEST_F(CameraRigTest, APlayerPutFarAwayIsOnTheScreenInTheSameFrame) {
    Make();
    target->GetTransform().SetPosition(Vec3(40, 0, -25));
    Frames(1);
    EXPECT_TRUE(OnScreen(Vec3(40, 0.9f, -25)));
    EXPECT_EQ(CameraRig::ProcessTally().outside, 0);
}

TEST_F(CameraRigTest, FramesWithThePlayerOffTheScreenAreCounted) {
    Make();
    // The camera turned away by something else (the rig never turns it): the player is lost.
    cam->GetTransform().SetLocalEulerAngles(Vec3(-60, 0, 0));
    Frames(3);
    EXPECT_EQ(rig->FramesOutside(), 3);
    EXPECT_EQ(CameraRig::ProcessTally().outside, 3);
    EXPECT_GT(CameraRig::ProcessTally().firstOutside, 0);
}

TEST_F(CameraRigTest, LeavesTheCameraToTheZoomAndHoldsStillWhileThePlayerIsHidden) {
    Make();
    engine::Transform& c = cam->GetTransform();
    // The facility zoom tweens the camera's local position; the rig keeps out of it.
    engine::Tween::LocalMove(c, kOffset + c.Forward() * 4.0f, 1.0f);
    Run(1.2);
    EXPECT_NEAR(glm::distance(c.LocalPosition(), kOffset + c.Forward() * 4.0f), 0, 1e-3f);

    // The portal hides the player and flies the camera to the level's overview.
    target->GetTransform().SetPosition(Vec3(10, 0, 0));
    target->SetActive(false);
    const Vec3 overview(0, 40, -30);
    engine::Tween::Move(c, overview, 1.0f);
    Run(1.5);
    EXPECT_NEAR(glm::distance(c.Position(), overview), 0, 1e-3f);
    EXPECT_NEAR(glm::length(RigAt()), 0, 1e-4f) << "the rig stood still";
}

TEST_F(CameraRigTest, OnAPortraitScreenThePlayerStaysInViewWhileWalkingAround) {
    engine::Screen::SetSize(720, 1280);
    Make();
    EXPECT_GT(cam->fieldOfView, 50.5f);
    EXPECT_GT(rig->GetTransform().LocalScale().x, 1.0f);
    const Vec3 corners[] = {{8, 0, 0}, {8, 0, 8}, {-8, 0, 8}, {-8, 0, -8}, {0, 0, 0}};
    for (const Vec3& to : corners) {
        for (int i = 0; i < 60; ++i) {
            Vec3 at = target->GetTransform().Position();
            const Vec3 d = to - at;
            if (glm::length(d) > 7 * kStep) at += glm::normalize(d) * (7 * kStep);
            target->GetTransform().SetPosition(at);
            Frames(1);
        }
    }
    EXPECT_EQ(rig->FramesOutside(), 0);
}

}  // namespace
}  // namespace game::test
