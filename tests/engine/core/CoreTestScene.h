// Small helpers for engine core tests: a fresh engine per test and a recorder component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace engine::test {

/// Each test gets its own engine with a clean clock.
class CoreTest : public ::testing::Test {
  protected:
    Scene& NewScene(const std::string& name = "Test") {
        auto s = std::make_unique<Scene>(name);
        pending_ = s.get();
        staged_ = std::move(s);
        return *pending_;
    }
    /// Starts the scene built with NewScene (Awake, OnEnable, Start run here).
    Scene& Start() {
        engine.SetScene(std::move(staged_));
        return *engine.ActiveScene();
    }
    void Frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine;

  private:
    std::unique_ptr<Scene> staged_;
    Scene* pending_ = nullptr;
};

/// Records every life-cycle step as "name:Step" into a shared journal.
class Recorder : public Component {
  public:
    static inline std::vector<std::string>* journal = nullptr;
    std::string label;
    int updates = 0;

    void Note(const char* step) {
        if (journal) journal->push_back(label + ":" + step);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

}  // namespace engine::test
