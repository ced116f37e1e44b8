#include "game/support/CoTask.h"

namespace game {

CoTask::CoTask(engine::Routine c, bool autoStart) : task(TaskManager::CreateTask(std::move(c))) {
    // A weak link: the running task must not keep a forgotten handle's subscribers alive.
    std::weak_ptr<HandlerList<bool>> subscribers = finished;
    task->Finished().Add([subscribers](bool manual) { TaskFinished(subscribers, manual); });
    if (autoStart) task->Start();
}

void CoTask::TaskFinished(const std::weak_ptr<HandlerList<bool>>& subscribers, bool manual) {
    auto list = subscribers.lock();
    if (list && !list->Empty()) list->Invoke(manual);
}

}  // namespace game
