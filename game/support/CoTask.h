// CoTask: the handle callers keep for a resumable task run by TaskManager. Copies share the
// task and its Finished subscribers; a task that nobody holds any more still runs to its end.
#pragma once

#include <memory>

#include "engine/routine/Routine.h"
#include "game/support/HandlerList.h"
#include "game/support/TaskManager.h"

namespace game {

class CoTask {
  public:
    using FinishedHandler = std::function<void(bool manual)>;

    /// A task over `c`, started at once when `autoStart` is true.
    explicit CoTask(engine::Routine c, bool autoStart = true);

    bool Running() const { return task->Running(); }
    bool Paused() const { return task->Paused(); }
    /// Subscribers told when the task ends, with manual = whether it was stopped.
    HandlerList<bool>& Finished() { return *finished; }

    void Start() { task->Start(); }
    /// Running reads false at once; the wait the inner sequence asked for is still served.
    void Stop() { task->Stop(); }
    void Pause() { task->Pause(); }
    void Unpause() { task->Unpause(); }

    /// The state this handle owns.
    const std::shared_ptr<TaskManager::TaskState>& Task() const { return task; }

  private:
    // Forwards the task's end to this handle's subscribers, when there are any.
    static void TaskFinished(const std::weak_ptr<HandlerList<bool>>& subscribers, bool manual);

    std::shared_ptr<HandlerList<bool>> finished = std::make_shared<HandlerList<bool>>();
    std::shared_ptr<TaskManager::TaskState> task;
};

}  // namespace game
