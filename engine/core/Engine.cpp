/*
 * Runs scenes inside the engine's own service context: the public calls here open a Context::Scope
 * first, so code they reach reads this engine's services. Frame turns real time into fixed steps
 * and phases, then carries out a deferred load through LoadSceneNow, which builds a scene and
 * passes it to SetScene. SceneManager forwards to whichever engine the context in use names.
 */
#include "engine/core/Engine.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace engine {

const bool Engine::listed_ = running_.Register();

Engine::Engine(SceneSource source) : source_(std::move(source)) {
    context_ = &Context::Current();
    // running_ reads the slot of the context in use, so Install must come before the engine is
    // recorded below; otherwise a second engine would overwrite the first one's entry.
    if (running_->engine != nullptr) {
        own_ = std::make_unique<Context>();
        context_ = own_.get();
    }
    context_->Install();
    running_->engine = this;
}

Engine::~Engine() {
    {
        Context::Scope in(*context_);
        scene_.reset();  // the objects' last calls read this engine's services
        running_->engine = nullptr;
    }
    // Withdrawn only after the scope has closed, since the scene's teardown still needs the
    // context.
    context_->Withdraw();
}

void Engine::SetScene(std::unique_ptr<Scene> scene) {
    Context::Scope in(*context_);
    scene_.reset();  // the old scene's objects go before the new one's wake up
    scene_ = std::move(scene);
    // Time left over from the old scene must not give the new one an extra step.
    physicsAccumulator_ = 0;
    if (!scene_) return;
    scene_->Activate();
    if (onSceneLoaded) onSceneLoaded(scene_->Name());
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    Context::Scope in(*context_);
    if (!source_) {
        error = "No scene source to load \"" + name + "\" from";
        return false;
    }
    // Built before the current scene is touched, so a failed build leaves that one running.
    std::unique_ptr<Scene> next = source_(name, error);
    if (!next) return false;
    SetScene(std::move(next));
    return true;
}

void Engine::Frame(float unscaledDt) {
    Context::Scope in(*context_);
    Time::Advance(unscaledDt);
    Input::Tick(unscaledDt);
    if (scene_ && Time::Paused()) {
        // A menu over a frozen game: it lays out, answers clicks and draws; nothing else moves
        // (no physics, sequences, tweens or agents, so nothing waiting for frames goes on).
        Scene& s = *scene_;
        s.RunPendingStarts();
        s.UpdatePhase();
        s.LateUpdatePhase();
        if (onRender) onRender();
        s.FlushDestroyed();
    } else if (scene_) {
        Scene& s = *scene_;
        {
            physicsAccumulator_ += Time::DeltaTime();
            int steps = 0;
            // With 0.02 s steps, 0.05 s gathered runs two and keeps 0.01 for the next frame. The
            // small tolerance lets a sum rounded just under a step still count; after 32 steps the
            // remainder waits.
            while (physicsAccumulator_ >= Time::kFixedDeltaTime - 1e-6f && steps < 32) {
                s.FixedStep(Time::kFixedDeltaTime);
                if (onFixedStep) onFixedStep(Time::kFixedDeltaTime);
                physicsAccumulator_ -= Time::kFixedDeltaTime;
                ++steps;
            }
        }
        s.RunPendingStarts();
        s.UpdatePhase();
        s.Routines().ResumeDue(Time::Now(), Time::FrameCount());
        s.SystemsFrameStep(Time::DeltaTime());
        s.LateUpdatePhase();
        if (onRender) onRender();
        s.FlushDestroyed();
    }
    Input::EndFrame();
    if (!pendingLoad_.empty()) {
        // Emptied before loading, so a request made while the new scene wakes survives for the
        // next frame.
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        std::string error;
        if (LoadSceneNow(name, error)) {
            lastLoadError_.clear();
        } else {
            lastLoadError_ = error;
            Log::Error(error);
        }
    }
}

void Engine::SetFocus(bool focus) {
    Context::Scope in(*context_);
    if (scene_) scene_->BroadcastFocus(focus);
}

void Engine::SetPause(bool pause) {
    Context::Scope in(*context_);
    if (scene_) scene_->BroadcastPause(pause);
}

void Engine::Quit() {
    Context::Scope in(*context_);
    if (scene_) scene_->BroadcastQuit();
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine* e = Engine::Current()) e->LoadScene(name);
}

std::string SceneManager::ActiveSceneName() {
    Engine* e = Engine::Current();
    return e && e->ActiveScene() ? e->ActiveScene()->Name() : std::string();
}

Scene* SceneManager::ActiveScene() {
    Engine* e = Engine::Current();
    return e ? e->ActiveScene() : nullptr;
}

}  // namespace engine
