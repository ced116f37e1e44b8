/*
 * Static scene queries that look up the scene's PhysicsWorld on each call and forward to it, so a
 * scene without one behaves like an empty world where nothing overlaps and rays miss.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                              int layerMask) {
    std::vector<Collider*> out;
    OverlapSphere(scene, center, radius, out, layerMask);
    return out;
}

size_t Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                              std::vector<Collider*>& out, int layerMask) {
    // Cleared here too, so a reused vector keeps no old results without a world.
    out.clear();
    if (PhysicsWorld* w = scene.FindSystem<PhysicsWorld>())
        return w->OverlapSphere(center, radius, out, layerMask);
    // The negated comparison also reports NaN.
    if (!(radius >= 0)) Log::Error("OverlapSphere: radius must be a finite number of at least 0");
    return 0;
}

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, bool hitTriggers) {
    PhysicsWorld* w = scene.FindSystem<PhysicsWorld>();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

}  // namespace engine
