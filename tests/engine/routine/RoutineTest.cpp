/*
 * Runs coroutines owned by components through the engine's frames and checks when each is resumed
 * and what ends it. StartCoroutine runs the body at once up to its first co_yield; after that the
 * scene's Routines() resumes it when the yielded wait is due. A sequence leaves that list when it
 * finishes, throws, is stopped, or its owner is hidden or destroyed. The last tests step a Routine
 * by hand with MoveNext() and watch its frame return to the pool.
 */
#include "../core/CoreTestScene.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"

namespace engine::test {
namespace {

// Logs each stretch of a sequence as it runs. Forever adds one entry per resume, so the size of
// the log counts how often it ran, the immediate first run included.
struct Host : Component {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("a");
        co_yield Wait::NextFrame();
        log.push_back("b");
        co_yield Wait::Seconds(0.5f);
        log.push_back("c");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_yield Wait::NextFrame();
        }
    }
};

class RoutineTest : public CoreTest {
  protected:
    Host* MakeHost() {
        Scene& s = NewScene();
        host = s.CreateObject("Host")->AddComponent<Host>();
        Start();
        return host;
    }
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenFollowsItsWaits) {
    MakeHost();
    host->StartCoroutine(host->Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"a"}));
    Frames(1);  // next-frame wait resumes in the next frame
    EXPECT_EQ(host->log.back(), "b");
    // 0.5 s of scaled time at 0.1 s a frame: resumes in the fifth frame, not before.
    Frames(4, 0.1f);
    EXPECT_EQ(host->log.back(), "b");
    Frames(1, 0.1f);
    EXPECT_EQ(host->log.back(), "c");
    // A finished sequence is already off the list in the frame that ran its last step.
    EXPECT_EQ(engine.ActiveScene()->Routines().Count(), 0u);
}

TEST_F(RoutineTest, SecondsWaitUsesScaledTime) {
    MakeHost();
    host->StartCoroutine(host->Steps());
    Frames(1);
    Time::SetTimeScale(0);
    // Thirty frames of 0.1 s are 3 s of real time but no scaled time, so the 0.5 s wait has not
    // moved.
    Frames(30, 0.1f);
    EXPECT_EQ(host->log.back(), "b");
    Time::SetTimeScale(1);
    Frames(6, 0.1f);
    EXPECT_EQ(host->log.back(), "c");
}

TEST_F(RoutineTest, EndsWhenOwnerIsHiddenOrDestroyed) {
    MakeHost();
    host->StartCoroutine(host->Forever());
    Frames(2);
    // One tick from the start itself and one from each of the two frames.
    EXPECT_EQ(host->log.size(), 3u);
    host->GetObject().SetActive(false);
    EXPECT_EQ(engine.ActiveScene()->Routines().Count(), 0u);
    host->GetObject().SetActive(true);  // showing again does not revive it
    Frames(2);
    EXPECT_EQ(host->log.size(), 3u);

    // From here only the scene's count is read, because the frame's end destroys the host and its
    // log.
    host->StartCoroutine(host->Forever());
    engine.ActiveScene()->Destroy(&host->GetObject());
    Frames(1);
    EXPECT_EQ(engine.ActiveScene()->Routines().Count(), 0u);
}

// The scene stops an owner's sequences when it is asked to be destroyed, not at the frame's
// end: none is resumed again, whether the component or its object goes, even by the sequence.
TEST_F(RoutineTest, AskingToDestroyTheOwnerStopsItsSequencesAtOnce) {
    MakeHost();
    Scene& s = *engine.ActiveScene();
    host->StartCoroutine(host->Forever());
    const size_t ticks = host->log.size();
    s.Destroy(host);  // the component alone
    EXPECT_EQ(s.Routines().Count(), 0u);
    // Resumes by hand with the clock a second and a frame ahead, so any sequence still listed
    // would be due and would add a tick.
    host->GetScene().Routines().ResumeDue(Time::Now() + 1, Time::FrameCount() + 1);
    EXPECT_EQ(host->log.size(), ticks) << "not resumed while its destruction waits";
    Frames(1);

    Host* other = s.CreateObject("Other")->AddComponent<Host>();
    int resumed = 0;
    // The host and the counter are parameters, not captures: a coroutine frame keeps its
    // parameters, while captures stay in the lambda object.
    auto selfDestroying = [](Host& h, int& n) -> Routine {
        for (;;) {
            ++n;
            h.GetScene().Destroy(&h.GetObject());  // ends itself: not resumed again
            co_yield Wait::NextFrame();
        }
    };
    // The first pass runs inside this call, so the owner is destroyed while its own sequence is
    // still executing.
    other->StartCoroutine(selfDestroying(*other, resumed));
    Frames(3);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(s.Routines().Count(), 0u);
}

TEST_F(RoutineTest, BelongsToTheComponentThatStartedIt) {
    Scene& s = NewScene();
    Host* a = s.CreateObject("A")->AddComponent<Host>();
    Host* b = s.CreateObject("B")->AddComponent<Host>();
    Start();
    b->StartCoroutine(a->Forever());  // a's method, b's sequence
    engine.ActiveScene()->Destroy(&b->GetObject());
    Frames(3);
    // The one tick is from the immediate first run. a outlives the sequence, so its log can still
    // be read.
    EXPECT_EQ(a->log.size(), 1u);
}

TEST_F(RoutineTest, StopOneOrAll) {
    MakeHost();
    RoutineId one = host->StartCoroutine(host->Forever());
    host->StartCoroutine(host->Forever());
    host->StopCoroutine(one);
    Frames(1);
    // Two immediate runs plus one resume of the sequence that was not stopped.
    EXPECT_EQ(host->log.size(), 3u);
    host->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(host->log.size(), 3u);
}

TEST(RoutineEnumerator, CanBeDrivenStepByStep) {
    auto gen = []() -> Routine {
        co_yield Wait::Seconds(2);
        co_yield Wait::NextFrame();
    };
    // Creating the routine runs nothing; the first MoveNext() goes to the first co_yield, and
    // Current() then holds that wait.
    Routine r = gen();
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind, Wait::Kind::Seconds);
    EXPECT_FLOAT_EQ(r.Current().seconds, 2);
    ASSERT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind, Wait::Kind::NextFrame);
    EXPECT_FALSE(r.MoveNext());
    EXPECT_TRUE(r.Done());
    // Asking again after the end must stay false without resuming, since resuming a finished
    // coroutine is undefined.
    EXPECT_FALSE(r.MoveNext());
}

TEST_F(RoutineTest, AnErrorInsideEndsTheSequenceWithALogLine) {
    MakeHost();
    auto bad = []() -> Routine {
        co_yield Wait::NextFrame();
        throw std::runtime_error("boom");
    };
    host->StartCoroutine(bad());
    Frames(2);
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Yields after each of its three increments, so a fourth MoveNext() is needed to run off the end.
// The caller's n must outlive the routine.
Routine Counter(int& n) {
    for (int i = 0; i < 3; ++i) {
        ++n;
        co_yield Wait::NextFrame();
    }
}

TEST(RoutineFramePoolTest, AFinishedFrameIsReusedByTheNextRoutineOfItsSize) {
    int n = 0;
    size_t whileRunning = 0;
    {
        Routine r = Counter(n);
        // Taken while r holds its frame. The pool is shared by the whole process, so the checks
        // compare against this count rather than a fixed number.
        whileRunning = RoutineFramePool::FreeFrames();
        while (r.MoveNext()) {
        }
    }
    EXPECT_EQ(RoutineFramePool::FreeFrames(), whileRunning + 1)
        << "the frame went back to the pool";
    {
        Routine again = Counter(n);
        EXPECT_EQ(RoutineFramePool::FreeFrames(), whileRunning) << "and was taken again";
        while (again.MoveNext()) {
        }
    }
    EXPECT_EQ(n, 6) << "both ran to the end";
}

}  // namespace
}  // namespace engine::test
