// TaskManager: the runner of resumable tasks, a component on a scene object "TaskManager" made
// on demand in the active scene; and TaskManager::TaskState, the state of one task. A task
// wraps a timed sequence so that code that is not a component can start, pause, resume and
// stop it and be told when it ends. The runner goes with its scene, and the tasks with it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "engine/routine/Routine.h"
#include "game/support/HandlerList.h"

namespace game {

class TaskManager : public engine::Component {
  public:
    class TaskState : public std::enable_shared_from_this<TaskState> {
      public:
        /// Told once per run whether the task was stopped (true) or ended by itself (false).
        using FinishedHandler = std::function<void(bool manual)>;

        /// An idle task over `c` (which may be empty: the task then ends at its first step).
        explicit TaskState(engine::Routine c) : coroutine(std::move(c)) {}

        bool Running() const { return running; }
        bool Paused() const { return paused; }
        /// Set by Stop() and never cleared.
        bool Stopped() const { return stopped; }
        HandlerList<bool>& Finished() { return finished; }

        /// Marks the task running and has the runner drive it; the inner sequence first
        /// advances one frame later. Does not look at the previous state.
        void Start();
        /// Not running any more; takes effect when the wrapper next resumes.
        void Stop() {
            stopped = true;
            running = false;
        }
        void Pause() { paused = true; }
        void Unpause() { paused = false; }

      private:
        // Drives the inner sequence step by step; keeps the state alive while it runs.
        static engine::Routine CallWrapper(std::shared_ptr<TaskState> self);

        HandlerList<bool> finished;
        engine::Routine coroutine;
        bool running = false;
        bool paused = false;
        bool stopped = false;
    };

    /// The runner of `scene`; nullptr before its first task.
    static TaskManager* Of(const engine::Scene& scene);

    /// A new idle task over `coroutine`, making the runner in the active scene when there is
    /// none (the handle test: a destroyed runner counts as none).
    static std::shared_ptr<TaskState> CreateTask(engine::Routine coroutine);

    /// The active scene's live runner, made when missing; nullptr when no scene is active
    /// (logged when `reportMissing`). For sequences that need no task state of their own.
    static TaskManager* Runner(bool reportMissing);
};

}  // namespace game
