/*
 * Checks CoTask, a handle that runs a coroutine on the TaskManager object of the active scene.
 * Starting a task puts a wrapper on that runner; its first step leaves the inner sequence alone,
 * and later steps advance it unless the task is paused or stopped. At the end Finished passes true
 * if the task was stopped by hand and false if it ran out. Inner counts its own steps, so the
 * tests can tell frame by frame what was advanced.
 */
#include "game/support/TaskManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/support/CoTask.h"
#include "tests/game/GameTest.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

class TaskManagerTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        NewScene("A");
    }

    /// Counts its steps; waits `seconds` after the first (a next frame when 0), then ends.
    engine::Routine Inner(int& steps, float seconds) {
        // The coroutine keeps a reference to the caller's counter, so the counter must outlive the
        // run, not just the handle.
        ++steps;
        co_yield seconds > 0 ? engine::Wait::Seconds(seconds) : engine::Wait::NextFrame();
        ++steps;
    }

    /// Subscribes a recorder of `manual` values to the handle.
    std::vector<bool>& Listen(CoTask& task) {
        task.Finished().Add([this](bool manual) { finished.push_back(manual); });
        return finished;
    }
    // Collects the reports of every run a test listens to, so a restarted task adds a second
    // entry.
    std::vector<bool> finished;
};

TEST_F(TaskManagerTest, FirstAdvanceComesOneFrameAfterStart) {
    int steps = 0;
    CoTask task(Inner(steps, 0), true);
    Listen(task);
    EXPECT_TRUE(task.Running());
    EXPECT_EQ(steps, 0) << "the wrapper's first step must not touch the inner sequence";

    Frames(1);
    EXPECT_EQ(steps, 1);
    // The second frame resumes Inner after its yield and reaches its end in the same step, so no
    // further frame is needed to finish.
    Frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(task.Running()) << "ended in the step that found the end";
    EXPECT_THAT(finished, ElementsAre(false));
    Frames(3);
    EXPECT_THAT(finished, ElementsAre(false)) << "Finished fires once per run";
}

TEST_F(TaskManagerTest, AbsentInnerSequenceFinishesAtSecondStep) {
    CoTask task(engine::Routine{}, true);
    Listen(task);
    EXPECT_TRUE(task.Running());
    EXPECT_TRUE(finished.empty());
    // With nothing to advance, the wrapper ends at its first step after the start, and reports
    // false because nobody stopped it.
    Frames(1);
    EXPECT_FALSE(task.Running());
    EXPECT_THAT(finished, ElementsAre(false));
}

TEST_F(TaskManagerTest, StopServesThePendingWaitThenReportsManual) {
    int steps = 0;
    CoTask task(Inner(steps, 5), true);
    std::vector<bool> onState;
    // Subscribes to the state behind the handle as well, to compare what both report.
    task.Task()->Finished().Add([&](bool manual) { onState.push_back(manual); });
    Listen(task);
    Frames(1);
    ASSERT_EQ(steps, 1);

    task.Stop();
    EXPECT_FALSE(task.Running()) << "a stop reads at once";
    // The wait began in the frame above: 4.8 s is short of its 5 s, and the further 0.4 s goes
    // past it.
    Run(4.8);
    EXPECT_TRUE(finished.empty()) << "the 5 s wait is still served";
    Run(0.4);
    EXPECT_THAT(finished, ElementsAre(true));
    EXPECT_THAT(onState, ElementsAre(true)) << "handle and state see the same value";
    EXPECT_EQ(steps, 1) << "a stopped inner sequence is not advanced again";

    // Starting again drives the same inner sequence; the stop is remembered.
    task.Start();
    Frames(2);
    // The inner sequence resumes after its yield instead of starting over, so the count goes from
    // 1 to 2. The second report is still true although this run reached the end.
    EXPECT_EQ(steps, 2);
    EXPECT_THAT(finished, ElementsAre(true, true));
}

TEST_F(TaskManagerTest, PauseBeforeStartHoldsUntilUnpause) {
    int steps = 0;
    CoTask task(Inner(steps, 0), false);
    // The pause is kept through Start: the task then counts as running and paused at once, and
    // takes no inner step.
    task.Pause();
    Frames(2);
    EXPECT_FALSE(task.Running()) << "not started yet";
    task.Start();
    Frames(5);
    EXPECT_TRUE(task.Running());
    EXPECT_TRUE(task.Paused());
    EXPECT_EQ(steps, 0);

    task.Unpause();
    Frames(1);
    EXPECT_EQ(steps, 1);
}

TEST_F(TaskManagerTest, RunnerIsMadeOnDemandAndGoesWithItsScene) {
    EXPECT_EQ(TaskManager::Of(Scene()), nullptr) << "no runner before the first task";
    int stepsA = 0;
    CoTask first(Inner(stepsA, 5), true);
    Listen(first);
    ASSERT_NE(TaskManager::Of(Scene()), nullptr);
    EXPECT_EQ(&TaskManager::Of(Scene())->GetObject(), Scene().Find("TaskManager"));
    CoTask second(engine::Routine{}, true);
    // The scene was empty before, so the single object is the runner both tasks share.
    EXPECT_EQ(Scene().ObjectCount(), 1u) << "one runner serves every task";
    Frames(1);

    NewScene("B");
    EXPECT_EQ(TaskManager::Of(Scene()), nullptr) << "the runner went with scene A";
    int stepsB = 0;
    CoTask third(Inner(stepsB, 0), true);
    ASSERT_NE(TaskManager::Of(Scene()), nullptr);
    EXPECT_EQ(&TaskManager::Of(Scene())->GetObject(), Scene().Find("TaskManager"));
    // Six seconds outlast the 5 s wait of the first task; had it survived scene A, stepsA would
    // have reached 2.
    Run(6);
    EXPECT_EQ(stepsB, 2);
    EXPECT_EQ(stepsA, 1) << "tasks of an unloaded runner are not resumed";
    EXPECT_TRUE(finished.empty()) << "and fire no Finished";
}

TEST_F(TaskManagerTest, ForgottenHandleStillRunsToItsEnd) {
    // Declared outside the block, because the run goes on using it after the handle is destroyed.
    int steps = 0;
    { CoTask forgotten(Inner(steps, 0), true); }
    Frames(3);
    EXPECT_EQ(steps, 2);
}

TEST_F(TaskManagerTest, NoActiveSceneIsOneErrorAndNoRun) {
    engine.SetScene(nullptr);
    int steps = 0;
    // Asked to start at once, the task finds no scene for a runner; it logs one line and stays not
    // running.
    CoTask task(Inner(steps, 0), true);
    EXPECT_FALSE(task.Running());
    EXPECT_THAT(engine::Log::Lines(), ElementsAre("TaskManager: no active scene to run tasks in"));
}

}  // namespace
}  // namespace game::test
