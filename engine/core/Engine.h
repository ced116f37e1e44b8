// Engine: the frame loop around the active scene. One frame runs these phases:
//   input -> fixed physics steps (0.02 s each, as many as the scaled time needs) -> pending
//   Starts -> Update -> timed sequences -> scene systems' frame steps (tweens advance, then
//   navigation agents move) -> LateUpdate -> render -> end-of-frame destruction -> a pending
//   scene load.
// While Time::Paused() a frame runs only Starts, Update, LateUpdate, render and destruction.
// Scenes are built by name through a scene source (the JSON loader in the app, builders in
// tests). SceneManager is the small facade game code uses.
//
// The services an engine's game reads (Time, Input, Settings, Log, Random, ...) live in its
// context (engine/platform/Context.h), made the one in use when the engine is made and during
// each of its calls. An engine runs on the context in use when it is made, so what a run sets up
// before its engine (the log, the data folder, the settings) is the engine's, and hands it back
// at its end; if another engine already runs on that one, the new engine makes a context of its
// own, which ends with it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Context.h"

namespace engine {

class Engine {
  public:
    /// Builds the named scene, or returns nullptr and sets `error`.
    using SceneSource =
        std::function<std::unique_ptr<Scene>(const std::string& name, std::string& error)>;

    explicit Engine(SceneSource source = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine running on the context in use (the one whose call runs, else the most
    /// recently made live one), or nullptr.
    static Engine* Current() { return running_->engine; }
    /// Where this engine's services live.
    Context& Services() { return *context_; }
    /// True when the engine made its context (another engine ran on the one in use).
    bool OwnsServices() const { return own_ != nullptr; }

    void SetSceneSource(SceneSource source) { source_ = std::move(source); }
    Scene* ActiveScene() const { return scene_.get(); }

    /// Replaces the active scene at once and starts it (Awake, OnEnable, Start).
    void SetScene(std::unique_ptr<Scene> scene);
    /// Builds and starts the named scene at once. False (with `error`) when it cannot be built;
    /// the current scene then stays.
    bool LoadSceneNow(const std::string& name, std::string& error);
    /// Asks for a scene load at the end of the current frame (the last request wins).
    void LoadScene(const std::string& name) { pendingLoad_ = name; }
    bool HasPendingLoad() const { return !pendingLoad_.empty(); }

    /// Runs one frame of `unscaledDt` real seconds.
    void Frame(float unscaledDt);

    void SetFocus(bool focus);
    void SetPause(bool pause);
    /// Quit step: every component that asks is told; the scene stays loaded.
    void Quit();

    // Hooks for the layers above (physics, front end).
    std::function<void(float)> onFixedStep;  // one physics step of the given length
    std::function<void()> onRender;
    std::function<void(const std::string&)> onSceneLoaded;

    /// Last error of a deferred scene load, for the caller to report ("" when none).
    const std::string& LastLoadError() const { return lastLoadError_; }

  private:
    // The engine a context runs: kept by a reset of the context's services.
    struct Running {
        Engine* engine = nullptr;
    };
    static constinit inline ContextSlot<Running> running_{"engine/core Engine",
                                                          Context::Order::Engine, [](Running&) {}};
    static const bool listed_;

    std::unique_ptr<Context> own_;  // made when another engine runs on the context in use
    Context* context_ = nullptr;
    SceneSource source_;
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    std::string lastLoadError_;
    float physicsAccumulator_ = 0;
};

/// Scene loading for game code: deferred to the end of the frame, as engines do.
class SceneManager {
  public:
    static void LoadScene(const std::string& name);
    static std::string ActiveSceneName();
    static Scene* ActiveScene();
};

}  // namespace engine
