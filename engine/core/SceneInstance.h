// SceneInstance<T>: the one component of class T that a scene's other code reaches by its class
// (a runner made on demand, the scene's flight player). It is a scene system, so it dies with
// its scene and two scenes, or two tests, never share it; a destroyed instance reads as none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

template <class T>
class SceneInstance : public SceneSystem {
  public:
    explicit SceneInstance(Scene&) {}

    /// The scene's instance, or nullptr when none claimed the place or it was destroyed.
    static T* Of(const Scene& scene) {
        const SceneInstance* s = scene.FindSystem<SceneInstance>();
        return s ? s->held_.Get() : nullptr;
    }
    /// Makes `t` its scene's instance (the last to claim it holds the place).
    static void Claim(T& t) { t.GetScene().template System<SceneInstance>().held_ = &t; }

  private:
    Handle<T> held_;
};

}  // namespace engine
