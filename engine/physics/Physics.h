// Physics: scene-wide queries against the scene's physics world (see PhysicsWorld.h).
// Queries see colliders as of the last physics step, plus colliders enabled since then.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Scene;

class Physics {
  public:
    static constexpr int kAllLayers = ~0;

    struct RaycastHit {
        Collider* collider = nullptr;
        Vec3 point{0};
        Vec3 normal{0};
        float distance = 0;
    };

    /// Colliders (triggers included) overlapping the sphere, on layers in `layerMask`, in
    /// registration order. Bad arguments log one error and return nothing.
    static std::vector<Collider*> OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                                int layerMask = kAllLayers);
    /// As above into `out` (cleared first); returns the count. Reusing `out` avoids allocation.
    static size_t OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                std::vector<Collider*>& out, int layerMask = kAllLayers);
    /// Closest collider along the ray within maxDistance (triggers included unless asked).
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = 10000.0f, int layerMask = kAllLayers,
                        bool hitTriggers = true);
};

}  // namespace engine
