/*
 * Checks the engine's frame: how the time handed in is clamped, scaled and cut into physics steps,
 * in which order the phases and scene systems run, when a requested scene load takes place, and
 * what is left of a frame while paused. The tests build a scene, start it, drive frames by hand
 * with chosen lengths, and compare a journal that components, systems and the engine's hooks
 * append to. Those journals are often static and outlive a test, so they are cleared before use.
 * Expected step counts depend on the 0.02 s physics step and on the time carried over from earlier
 * frames, so changing one frame length can shift the later numbers.
 */
#include "CoreTestScene.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace engine::test {
namespace {

class FrameLoopTest : public CoreTest {};

TEST_F(FrameLoopTest, FrameTimeIsClampedThenScaled) {
    NewScene();
    Start();
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    Time::SetTimeScale(0.5f);
    engine.Frame(2.0f);  // a long stall counts as at most 1/3 s
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 3);
    // The clamp and the scale touch scaled time only. The 2 s stall becomes 1/3 s, then 0.5 x 1/3
    // = 0.167 s of game time, while the unscaled value keeps the full 2 s.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
    EXPECT_NEAR(Time::Now(), 0.1 + 0.5 / 3, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 2u);
}

TEST_F(FrameLoopTest, PhysicsRunsFixedStepsForTheScaledTime) {
    NewScene();
    Start();
    int steps = 0;
    engine.onFixedStep = [&](float dt) {
        // The step length is the same whatever the frame length; a longer frame gives more steps,
        // not longer ones.
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    };
    engine.Frame(0.05f);  // 2 steps, 0.01 carried over
    EXPECT_EQ(steps, 2);
    engine.Frame(0.05f);  // 0.06 -> 3 steps
    EXPECT_EQ(steps, 5);
    // At scale 0 a frame adds no scaled time, so nothing builds up towards a step and the count
    // stays at 5.
    Time::SetTimeScale(0);
    engine.Frame(0.05f);
    EXPECT_EQ(steps, 5);
}

/// A scene system and a component that write their steps into one journal.
struct StepJournal : SceneSystem {
    // System<T>() makes a system the first time it is asked for and hands it the scene, so the
    // constructor must take one even when it has no use for it.
    explicit StepJournal(Scene&) {}
    std::vector<std::string> steps;
    void FixedStep(float) override { steps.push_back("fixed"); }
    void FrameStep(float dt) override {
        // Whole milliseconds, so that steps compare as text. The cast truncates, so a frame length
        // whose product falls just below a whole number would read one less.
        steps.push_back("frame " + std::to_string(static_cast<int>(dt * 1000)));
    }
};
struct StepProbe : Component {
    void Update() override { GetScene().System<StepJournal>().steps.push_back("update"); }
    void LateUpdate() override { GetScene().System<StepJournal>().steps.push_back("late"); }
};

TEST_F(FrameLoopTest, SystemsStepOncePerFrameBetweenUpdateAndLateUpdate) {
    NewScene();
    Scene& s = Start();
    s.CreateObject("Probe")->AddComponent<StepProbe>();
    // Asking here makes the system before the first frame. Left to the probe's Update, it would be
    // made after that frame's physics and miss the first "fixed".
    auto& journal = s.System<StepJournal>().steps;
    // 0.03 s holds one step of 0.02 and leaves 0.01, which the next frame's count relies on.
    engine.Frame(0.03f);
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed", "update", "frame 30", "late"}));
    journal.clear();
    Time::SetTimeScale(0.5f);
    engine.Frame(0.1f);  // 0.05 scaled, plus the 0.01 carried: 3 physics steps, one frame step
    EXPECT_EQ(journal,
              (std::vector<std::string>{"fixed", "fixed", "fixed", "update", "frame 50", "late"}));
}

// Systems of three step orders writing into one list; the middle one makes the late one.
std::vector<std::string>& Stepped() {
    // One list for the three system types, built on first use. It lasts as long as the process, so
    // the test clears it before each run it compares.
    static std::vector<std::string> stepped;
    return stepped;
}
struct LateSystem : SceneSystem {
    explicit LateSystem(Scene&) {}
    int StepOrder() const override { return 5; }
    void FrameStep(float) override { Stepped().push_back("late"); }
};
struct MiddleSystem : SceneSystem {
    explicit MiddleSystem(Scene& s) : scene(s) {}
    // Kept so that a step can ask the scene for another system while the scene is stepping its
    // systems.
    Scene& scene;
    void FrameStep(float) override {
        Stepped().push_back("middle");
        // Makes the late system in the first frame and finds the same one afterwards, so the
        // second frame shows one "late" and not two.
        scene.System<LateSystem>();
    }
};
struct EarlySystem : SceneSystem {
    explicit EarlySystem(Scene&) {}
    // Lower orders step first. The middle system overrides nothing and its default falls between
    // -5 and 5.
    int StepOrder() const override { return -5; }
    void FrameStep(float) override { Stepped().push_back("early"); }
};

TEST_F(FrameLoopTest, SystemsStepByTheirOrderWhateverOrderTheyWereMadeIn) {
    NewScene();
    Scene& s = Start();
    Stepped().clear();
    // Made in the wrong order on purpose: if creation order decided, "middle" would come before
    // "early".
    s.System<MiddleSystem>();
    s.System<EarlySystem>();
    engine.Frame(0.01f);
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"early", "middle", "late"}))
        << "a system made during a step joins the same frame when its order is still to come";
    Stepped().clear();
    engine.Frame(0.01f);
    EXPECT_EQ(Stepped(), (std::vector<std::string>{"early", "middle", "late"}));
}

TEST_F(FrameLoopTest, TimeScaleSurvivesSceneLoadsAndLoadsHappenAtFrameEnd) {
    int built = 0;
    engine.SetSceneSource(
        [&](const std::string& name, std::string& error) -> std::unique_ptr<Scene> {
            // A source reports failure by returning null and filling in the error. The count is
            // raised after this check, so it covers the scenes really built: First and Second, 2
            // in the end.
            if (name == "Missing") {
                error = "no scene named \"Missing\"";
                return nullptr;
            }
            ++built;
            return std::make_unique<Scene>(name);
        });
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("First", error));
    // With time stopped the load must still go through, and the new scene must not put the scale
    // back to 1.
    Time::SetTimeScale(0);
    // This only asks for the load. The old scene stays active until the next frame ends, so code
    // running in that frame never loses its scene midway.
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    SceneManager::LoadScene("Missing");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");  // a failed load keeps the scene
    EXPECT_EQ(engine.LastLoadError(), "no scene named \"Missing\"");
    EXPECT_EQ(built, 2);
}

TEST_F(FrameLoopTest, PhasesRunInOrder) {
    // Static because the methods of a local struct cannot use the test's ordinary local variables.
    // It also lets the hooks below go without captures.
    static std::vector<std::string> order;
    order.clear();
    struct Phases : Component {
        bool started = false;
        void Update() override {
            order.push_back("update");
            // The coroutine is started once, from the first Update. It runs to its first yield and
            // waits, so "routine" is first seen in frame 2, between update and late update.
            if (!started) {
                started = true;
                StartCoroutine(Seq());
            }
        }
        void LateUpdate() override { order.push_back("late"); }
        Routine Seq() {
            for (;;) {
                co_yield Wait::NextFrame();
                order.push_back("routine");
            }
        }
    };
    Scene& s = NewScene();
    s.CreateObject("P")->AddComponent<Phases>();
    Start();
    engine.onFixedStep = [](float) { order.push_back("physics"); };
    engine.onRender = [] { order.push_back("render"); };
    // Frames of exactly one physics step, so "physics" appears once in each.
    Frames(2, 0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "update", "late", "render", "physics",
                                               "update", "routine", "late", "render"}));
}

// A menu over the game pauses it: its frames have no scaled time and run only the UI's steps
// (update, late update, render), so nothing that waits for a frame goes on, and the time scale
// the game set is kept for when it runs again.
TEST_F(FrameLoopTest, APausedFrameRunsOnlyTheStepsAMenuNeeds) {
    static std::vector<std::string> order;
    order.clear();
    struct Phases : Component {
        bool started = false;
        void Update() override {
            order.push_back("update");
            if (!started) {
                started = true;
                StartCoroutine(Seq());
            }
        }
        void LateUpdate() override { order.push_back("late"); }
        Routine Seq() {
            for (;;) {
                co_yield Wait::NextFrame();
                order.push_back("routine");
            }
        }
    };
    Scene& s = NewScene();
    s.CreateObject("P")->AddComponent<Phases>();
    Start();
    auto& journal = s.System<StepJournal>().steps;
    engine.onFixedStep = [](float) { order.push_back("physics"); };
    engine.onRender = [] { order.push_back("render"); };
    // A normal frame first, so that the coroutine is already waiting for a next frame when the
    // pause begins. Otherwise the missing "routine" would prove little.
    Frames(1, 0.02f);
    order.clear();
    journal.clear();
    Time::SetTimeScale(0.5f);
    Time::SetPaused(true);
    const double now = Time::Now();
    Frames(3, 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "render", "update", "late",
                                               "render", "update", "late", "render"}));
    EXPECT_TRUE(journal.empty()) << "no system steps";
    EXPECT_EQ(Time::Now(), now);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    // 0.02 s from the frame before the pause plus 3 x 0.1 s paused.
    EXPECT_NEAR(Time::UnscaledNow(), 0.32, 1e-5) << "real time goes on";
    EXPECT_EQ(Time::TimeScale(), 0.5f);

    Time::SetPaused(false);
    order.clear();
    // 0.04 s at the kept scale of 0.5 is 0.02 s, one physics step. The 0.3 s spent paused is not
    // made up for, and the coroutine goes on in this first running frame.
    Frames(1, 0.04f);
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "update", "routine", "late", "render"}));
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
}

}  // namespace
}  // namespace engine::test
