/*
 * Runs resumable tasks on a component in the active scene. CreateTask wraps a sequence in a shared
 * TaskState, and Start hands CallWrapper to the runner, which steps that sequence and passes its
 * waits on to the engine. Pause and Stop only set flags, which the wrapper reads when it next
 * resumes; the finished handlers are told after its loop ends.
 */
#include "game/support/TaskManager.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInstance.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace game {

FM_REGISTER_COMPONENT(TaskManager);

TaskManager* TaskManager::Of(const engine::Scene& scene) {
    return engine::SceneInstance<TaskManager>::Of(scene);
}

TaskManager* TaskManager::Runner(bool reportMissing) {
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    if (!scene) {
        if (reportMissing) engine::Log::Error("TaskManager: no active scene to run tasks in");
        return nullptr;
    }
    if (TaskManager* live = Of(*scene)) return live;
    auto* made = scene->CreateObject("TaskManager")->AddComponent<TaskManager>();
    engine::SceneInstance<TaskManager>::Claim(*made);
    return made;
}

std::shared_ptr<TaskManager::TaskState> TaskManager::CreateTask(engine::Routine coroutine) {
    Runner(false);  // Start reports a missing scene, once
    return std::make_shared<TaskState>(std::move(coroutine));
}

void TaskManager::TaskState::Start() {
    // Set before the wrapper exists, because its loop runs only while this flag holds. Without a
    // runner it is taken back, and the finished handlers are not called.
    running = true;
    // A scene change between CreateTask and Start leaves no runner; make the next one then.
    TaskManager* runner = Runner(true);
    if (!runner) {
        running = false;
        return;
    }
    // The wrapper's own shared pointer keeps the state alive if the caller drops the task;
    // shared_from_this needs a state already owned by a shared_ptr, as CreateTask makes it.
    runner->StartCoroutine(CallWrapper(shared_from_this()));
}

engine::Routine TaskManager::TaskState::CallWrapper(std::shared_ptr<TaskState> self) {
    co_yield engine::Wait::NextFrame();
    engine::Routine& e = self->coroutine;
    while (self->running) {
        if (self->paused) {
            co_yield engine::Wait::NextFrame();
            continue;
        }
        // Stays false when MoveNext throws, so an error takes the same way out as a finished
        // sequence.
        bool next = false;
        try {
            next = e.MoveNext();
        } catch (const std::exception& ex) {
            // Ends the task like a finished sequence, so pollers and handlers still hear of it.
            engine::Log::Error(std::string("Task ended by an error: ") + ex.what());
        } catch (...) {
            engine::Log::Error("Task ended by an unknown error");
        }
        if (next)
            co_yield e.Current();
        else
            self->running = false;
    }
    self->finished.Invoke(self->stopped);
}

}  // namespace game
