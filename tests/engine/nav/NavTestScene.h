// Small navigation scenes for tests: static boxes carrying NavMeshSource, built in a running
// scene so the world builds from them on first use.
#pragma once

#include <string>

#include "../core/CoreTestScene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"

namespace engine::test {

class NavTest : public CoreTest {
  protected:
    /// A static box at `center` (its object's position) turned by `euler` degrees.
    SceneObject* Box(const std::string& name, Vec3 center, Vec3 size, bool walkable = true,
                     Vec3 euler = Vec3(0)) {
        SceneObject* o = scene->CreateObject(name);
        o->GetTransform().SetPosition(center);
        o->GetTransform().SetEulerAngles(euler);
        auto* src = o->AddComponent<NavMeshSource>();
        src->size = size;
        src->walkable = walkable;
        return o;
    }
    /// Floor slab with its top at `top`, spanning x0..x1 by z0..z1.
    SceneObject* Floor(const std::string& name, float x0, float x1, float z0, float z1,
                       float top = 0) {
        return Box(name, Vec3((x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2), Vec3(x1 - x0, 1, z1 - z0));
    }
    /// Running empty scene to add geometry and agents to.
    void Begin() {
        NewScene("Nav");
        scene = &Start();
    }
    NavigationWorld& World() { return scene->System<NavigationWorld>(); }
    NavMesh& Mesh() { return World().Mesh(); }
    NavMeshAgent* Agent(const std::string& name, Vec3 at) {
        SceneObject* o = scene->CreateObject(name);
        o->GetTransform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    /// Runs frames until `done` holds or `maxFrames` pass; returns the frames run.
    template <class F>
    int RunUntil(F&& done, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine.Frame(1.0f / 30);
            if (done()) return i;
        }
        return -1;
    }

    Scene* scene = nullptr;
};

}  // namespace engine::test
