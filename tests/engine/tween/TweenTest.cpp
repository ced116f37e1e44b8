/*
 * Checks tweens by running whole engine frames of a quarter second and reading the tweened objects
 * afterwards. The fixture supplies a scene with one object and a hook; the tests start tweens
 * through Tween, steer them through TweenHandle and let Frames step them in the scene's
 * TweenManager. Where a tween is created decides the count of frames: one made between frames
 * moves in the next frame, while one made during Update or in a completion callback is skipped
 * until the frame after.
 */
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Runs a callback in its Update or LateUpdate step, so a test can act inside a frame.
class Hook : public Component {
  public:
    std::function<void()> update;
    std::function<void()> late;
    void Update() override {
        // The member is emptied before the call, so the callback runs once, and one that sets
        // update again is not wiped out afterwards.
        if (update) std::exchange(update, nullptr)();
    }
    void LateUpdate() override {
        // Unlike update, this callback is kept and runs in every frame until it is replaced.
        if (late) late();
    }
};

class TweenTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 0.25f;  // exact in binary, so elapsed time adds up exactly

    void SetUp() override {
        engine.SetScene(std::make_unique<Scene>("Tweens"));
        object = scene().CreateObject("Cube");
        hook = object->AddComponent<Hook>();
        Frames(1);
    }
    // Asks the engine each time, so it gives the new scene after SetScene, whereas object and hook
    // still point into the first one.
    Scene& scene() { return *engine.ActiveScene(); }
    Transform& t() { return object->GetTransform(); }
    void Frames(int n) {
        // At normal time scale four frames make one second, the length of most tweens here.
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }

    Engine engine;
    SceneObject* object = nullptr;
    Hook* hook = nullptr;
};

TEST_F(TweenTest, StartsTheFrameAfterCreationAndLandsExactly) {
    TweenHandle h;
    int completed = 0;
    hook->update = [&] {
        h = Tween::Move(t(), {8, 0, 0}, 1.0f);
        h.OnComplete([&] { ++completed; });
    };
    t().SetPosition({0, 0, 0});
    Frames(1);  // created in this frame's Update: the tween phase of the same frame skips it
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(t().Position().x, 0.0f);

    // The start value is read at the first tick, not at creation.
    t().SetPosition({4, 0, 0});
    Frames(1);
    // One tick is a quarter of the time, and OutQuad gives 1 - 0.75 * 0.75 = 0.4375, so x is 4 + 4
    // * 0.4375 = 5.75. A start value read at creation would give 8 * 0.4375 = 3.5.
    EXPECT_NEAR(t().Position().x, 4 + 4 * (1 - 0.75f * 0.75f), 1e-5f)
        << "a quarter of the way, eased out";
    // These bring the total to three ticks, 0.75 of the second, so the tween must still be
    // running; the fourth tick ends it.
    Frames(2);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(t().Position(), Vec3(8, 0, 0)) << "the end value exactly";
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(completed, 1);
    // The extra frames show that the callback does not run again, and the count of zero that the
    // finished record is gone.
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(scene().System<TweenManager>().Count(), 0u);
}

TEST_F(TweenTest, EaseShapesTheMidpoint) {
    struct Case {
        const char* name;
        bool set;
        Ease ease;
        float mid;
    } cases[] = {
        {"default", false, Ease::Linear, 0.75f},  // OutQuad unless told otherwise
        {"Linear", true, Ease::Linear, 0.5f},    {"OutQuad", true, Ease::OutQuad, 0.75f},
        {"InQuad", true, Ease::InQuad, 0.25f},   {"InOutQuad", true, Ease::InOutQuad, 0.5f},
    };
    // Each pass runs its tween to the end in four frames, so no earlier tween is still writing the
    // position when the next case starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t().SetLocalPosition({0, 0, 0});
        TweenHandle h = Tween::LocalMove(t(), {0, 10, 0}, 1.0f);
        // The default case skips this call, so its ease value in the table is not used.
        if (c.set) h.SetEase(c.ease);
        Frames(2);
        EXPECT_NEAR(t().LocalPosition().y, 10 * c.mid, 1e-4f);
        Frames(2);
        EXPECT_EQ(t().LocalPosition().y, 10.0f);
    }
    // The quarter point too: OutQuad runs ahead of linear all the way.
    TweenHandle h = Tween::LocalMove(t(), {0, 0, 0}, 1.0f);
    Frames(1);
    // Going from 10 down to 0, this gives 10 - 4.375 = 5.625, where linear would still be at 7.5.
    EXPECT_NEAR(t().LocalPosition().y, 10 - 10 * (1 - 0.75f * 0.75f), 1e-4f);
}

TEST_F(TweenTest, RotationTurnsTheShortWay) {
    // 350 to 10 degrees passes 0, not 180.
    t().SetEulerAngles({0, 350, 0});
    Tween::Rotate(t(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    // The short way is 20 degrees, 5 for each frame: 355 after one, 0 after two. DeltaAngle
    // measures across the wrap, so an angle just below 360 still counts as close to 0.
    EXPECT_NEAR(DeltaAngle(355, t().EulerAngles().y), 0, 1e-2f);
    Frames(1);
    EXPECT_NEAR(DeltaAngle(0, t().EulerAngles().y), 0, 1e-2f);
    Frames(2);
    EXPECT_NEAR(t().EulerAngles().y, 10, 1e-3f);

    // World against local rotation under a turned parent.
    SceneObject* parent = scene().CreateObject("Parent");
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    SceneObject* a = scene().CreateObject("A", &parent->GetTransform());
    SceneObject* b = scene().CreateObject("B", &parent->GetTransform());
    Tween::Rotate(a->GetTransform(), {0, 30, 0}, 0.5f);
    Tween::LocalRotate(b->GetTransform(), {0, 30, 0}, 0.5f);
    Frames(2);
    // Rotate aims at a world angle, so the parent's 90 degrees do not show in the result.
    // LocalRotate aims at an angle relative to the parent, so the world angle is 90 + 30 = 120.
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(b->GetTransform().EulerAngles().y, 120, 1e-3f);
}

TEST_F(TweenTest, ScaleFadeAndSizeReachTheirEnds) {
    SceneObject* ui = scene().CreateObject("Label");
    auto* image = ui->AddComponent<Image>();
    auto* text = ui->AddComponent<Text>();
    auto* rt = ui->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 40};
    t().SetLocalScale({1, 1, 1});

    TweenHandle scale = Tween::Scale(t(), {3, 2, 1}, 1.0f).SetEase(Ease::Linear);
    TweenHandle fade = Tween::Fade(*image, 0.0f, 1.0f).SetEase(Ease::Linear);
    TweenHandle fadeText = Tween::Fade(*text, 0.5f, 1.0f).SetEase(Ease::Linear);
    TweenHandle size = Tween::Size(*rt, {300, 60}, 1.0f).SetEase(Ease::Linear);
    // Half way in linear terms: scale x from 1 to 3 is 2, image alpha from 1 to 0 is 0.5, text
    // alpha from 1 to 0.5 is 0.75, and width from 100 to 300 is 200.
    Frames(2);
    EXPECT_NEAR(t().LocalScale().x, 2, 1e-5f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(image->color.r, 1.0f) << "a fade leaves the colour alone";
    EXPECT_NEAR(text->color.a, 0.75f, 1e-5f);
    EXPECT_NEAR(rt->sizeDelta.x, 200, 1e-3f);
    Frames(2);
    EXPECT_EQ(t().LocalScale(), Vec3(3, 2, 1));
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(text->color.a, 0.5f);
    EXPECT_EQ(rt->sizeDelta, Vec2(300, 60));
    for (auto* h : {&scale, &fade, &fadeText, &size}) EXPECT_FALSE(h->IsPlaying());
}

TEST_F(TweenTest, ZeroLengthLandsAtTheNextFrameAndTimeScaleSlowsTweens) {
    t().SetPosition({0, 0, 0});
    // A zero duration does not jump at once: the target keeps its place and the handle counts as
    // playing until the next frame.
    TweenHandle now = Tween::Move(t(), {0, 0, 5}, 0.0f);
    EXPECT_TRUE(now.IsPlaying());
    EXPECT_EQ(t().Position().z, 0.0f);
    Frames(1);
    EXPECT_EQ(t().Position().z, 5.0f);
    EXPECT_FALSE(now.IsPlaying());

    Time::SetTimeScale(0.5f);
    TweenHandle slow = Tween::Move(t(), {0, 0, 9}, 1.0f).SetEase(Ease::Linear);
    // Four frames of 0.25 at half speed give 0.5 seconds of scaled time, so z is half way from 5
    // to 9.
    Frames(4);
    EXPECT_NEAR(t().Position().z, 7, 1e-4f) << "half the scaled time has passed";
    EXPECT_TRUE(slow.IsPlaying());
    Frames(4);
    EXPECT_EQ(t().Position().z, 9.0f);

    // A bad duration is reported and treated as zero.
    Tween::Move(t(), {1, 1, 1}, -2.0f);
    // Nothing earlier in this test may log, or the count would be off. The tween is still created
    // and lands on the next frame.
    EXPECT_EQ(Log::Lines().size(), 1u);
    Frames(1);
    EXPECT_EQ(t().Position(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, DiesWithItsTargetWithoutTouchingIt) {
    SceneObject* gem = scene().CreateObject("Gem");
    gem->AddComponent<Hook>();
    Transform& g = gem->GetTransform();
    int completed = 0;
    TweenHandle h = Tween::Move(g, {10, 0, 0}, 1.0f);
    h.OnComplete([&] { ++completed; });
    Frames(1);
    const float before = g.Position().x;
    ASSERT_GT(before, 0);

    // Destroyed: stays reachable until the end of the frame, but the tween leaves it alone.
    scene().Destroy(gem);
    // The handle reports the end as soon as Destroy is called, before the object itself is
    // removed.
    EXPECT_FALSE(h.IsPlaying());
    Handle<Transform> watched(&g);
    // Starts at a value the position cannot have here, so the match with before also proves that
    // the object was still reachable in the late step.
    float seenInLateStep = -1;
    hook->late = [&] {
        if (Transform* w = watched.Get()) seenInLateStep = w->Position().x;
    };
    Frames(1);
    EXPECT_EQ(seenInLateStep, before);
    EXPECT_FALSE(watched);
    Frames(4);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(scene().System<TweenManager>().Count(), 0u);

    // A target destroyed together with its parent.
    SceneObject* cart = scene().CreateObject("Cart");
    SceneObject* load = scene().CreateObject("Load", &cart->GetTransform());
    TweenHandle child = Tween::Scale(load->GetTransform(), {2, 2, 2}, 1.0f);
    // The tween's own target is never passed to Destroy; it goes because its parent does.
    scene().Destroy(cart);
    Frames(2);
    EXPECT_FALSE(child.IsPlaying());
}

TEST_F(TweenTest, KillStopsWhereItIsAndSceneUnloadEndsTweens) {
    int completed = 0;
    t().SetPosition({0, 0, 0});
    TweenHandle h = Tween::Move(t(), {4, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    // Half the time with the default ease puts x at 4 * 0.75 = 3. Kill leaves it there: no jump to
    // the end value and no completion callback.
    Frames(2);
    h.Kill();
    const Vec3 at = t().Position();
    EXPECT_FALSE(h.IsPlaying());
    Frames(4);
    EXPECT_EQ(t().Position(), at);
    EXPECT_EQ(completed, 0);

    // Killing by target ends every tween on it and no other.
    TweenHandle a = Tween::Move(t(), {1, 0, 0}, 1.0f);
    TweenHandle b = Tween::Scale(t(), {2, 2, 2}, 1.0f);
    SceneObject* other = scene().CreateObject("Other");
    TweenHandle c = Tween::Scale(other->GetTransform(), {2, 2, 2}, 1.0f);
    // The result counts the tweens ended by this call: the move and the scale. The tween killed
    // earlier is not counted again.
    EXPECT_EQ(Tween::Kill(t()), 2);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_FALSE(TweenHandle().IsPlaying());

    // The scene goes: its tweens go with it, handles included.
    engine.SetScene(std::make_unique<Scene>("Next"));
    EXPECT_FALSE(c.IsPlaying());
    // A handle that outlives its scene must still accept every call and do nothing.
    c.Kill();
    c.SetEase(Ease::Linear).OnComplete([] {});
    Frames(1);
}

// Ended records are reused by later tweens: a handle to an ended tween must stay ended and
// never steer the tween that took its record over.
TEST_F(TweenTest, AnEndedTweensHandleNeverReachesALaterTween) {
    t().SetPosition({0, 0, 0});
    int firstDone = 0, laterDone = 0;
    TweenHandle first = Tween::Move(t(), {1, 0, 0}, 0.25f).OnComplete([&] { ++firstDone; });
    TweenHandle killed = Tween::Scale(t(), {3, 3, 3}, 1.0f);
    killed.Kill();
    Frames(2);  // both ended and swept
    ASSERT_EQ(firstDone, 1);

    TweenHandle later = Tween::Move(t(), {5, 0, 0}, 0.5f).SetEase(Ease::Linear);
    TweenHandle alsoLater = Tween::Scale(t(), {2, 2, 2}, 0.5f).OnComplete([&] { ++laterDone; });
    // The old handles are used while the new tweens run, possibly in the same records. A call that
    // got through would bend the move's ease, replace the scale's callback or stop a tween.
    for (TweenHandle* stale : {&first, &killed}) {
        EXPECT_FALSE(stale->IsPlaying());
        stale->SetEase(Ease::OutQuad).OnComplete([&] { ADD_FAILURE() << "a stale callback ran"; });
        stale->Kill();
    }
    EXPECT_TRUE(later.IsPlaying());
    EXPECT_TRUE(alsoLater.IsPlaying());
    Frames(1);
    // After half of its 0.5 seconds a linear move is at 3; with the stale OutQuad it would be at 1
    // + 4 * 0.75 = 4.
    EXPECT_NEAR(t().Position().x, 3.0f, 1e-5f) << "still linear, half way from 1 to 5";
    Frames(1);
    EXPECT_EQ(t().Position(), Vec3(5, 0, 0));
    EXPECT_EQ(t().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(laterDone, 1);
}

TEST_F(TweenTest, CompletionCallbackMayChainTheNextTween) {
    // The chained tween is created inside the tween phase; it starts one frame later.
    t().SetPosition({0, 0, 0});
    // Declared outside the callback, which stores the new handle here so that the test can follow
    // the chained tween.
    TweenHandle second;
    Tween::Move(t(), {1, 0, 0}, 0.25f).OnComplete([&] {
        second = Tween::Move(t(), {1, 5, 0}, 0.5f).SetEase(Ease::Linear);
        // A walk that held a reference into the list would lose it when the storage moves. These
        // tweens go from scale 1 to 1, so they leave the position checks alone.
        for (int i = 0; i < 50; ++i) Tween::Scale(t(), {1, 1, 1}, 1.0f);  // grows the list mid-walk
    });
    Frames(1);
    EXPECT_EQ(t().Position(), Vec3(1, 0, 0));
    EXPECT_TRUE(second.IsPlaying());
    // The chained tween gets its first tick in this frame: half of 0.5 seconds, so y is 2.5.
    Frames(1);
    EXPECT_NEAR(t().Position().y, 2.5f, 1e-5f);
    Frames(1);
    EXPECT_EQ(t().Position(), Vec3(1, 5, 0));
}

// A scene system that notes, in its frame step, where the tweened object stands.
struct Watcher : SceneSystem {
    explicit Watcher(Scene&) {}
    // Must be set before the next frame, because FrameStep reads through it without a null check.
    Transform* watched = nullptr;
    std::vector<float> seen;
    void FrameStep(float) override { seen.push_back(watched->Position().x); }
};

TEST_F(TweenTest, TweensAreASceneSystemMadeByTheFirstTweenThatStepsBeforeTheOthers) {
    // FindSystem only looks, while System makes the system when there is none, so using System
    // here would spoil the check.
    EXPECT_EQ(scene().FindSystem<TweenManager>(), nullptr) << "no tween yet";
    EXPECT_EQ(Tween::Kill(t()), 0);
    EXPECT_EQ(scene().FindSystem<TweenManager>(), nullptr) << "killing none makes none";
    Watcher& watcher = scene().System<Watcher>();  // made before the tweens
    watcher.watched = &t();
    t().SetPosition({0, 0, 0});
    Tween::Move(t(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
    ASSERT_NE(scene().FindSystem<TweenManager>(), nullptr);
    Frames(3);
    // Eight units in a second is 2 a frame. Creation order would step the watcher first and give
    // 0, 2, 4.
    EXPECT_EQ(watcher.seen, (std::vector<float>{2, 4, 6}))
        << "the tween moved the object before the other system's step of the same frame";
}

}  // namespace
}  // namespace engine
