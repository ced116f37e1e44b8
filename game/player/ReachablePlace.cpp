#include "game/player/ReachablePlace.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {

// Far enough to find the mesh from anywhere in a level (a player far out at sea included).
constexpr float kSearch = 1000.0f;
// The ground under a point of the mesh is looked for this far above and below it.
constexpr float kGroundProbe = 2.0f;
// A place is given this far above the ground: the character settles onto it.
constexpr float kLift = 0.1f;

// The scene's mesh, or nullptr when it has none to judge by.
const engine::NavMesh* MeshOf(engine::Scene& scene) {
    engine::NavigationWorld* nav = scene.FindSystem<engine::NavigationWorld>();
    if (!nav) return nullptr;
    const engine::NavMesh& mesh = nav->Mesh();
    return mesh.IsEmpty() ? nullptr : &mesh;
}

bool NearMesh(const engine::Vec3& at, const engine::Vec3& onMesh) {
    return std::hypot(at.x - onMesh.x, at.z - onMesh.z) <= ReachablePlace::kAcross &&
           std::fabs(at.y - onMesh.y) <= ReachablePlace::kUpDown;
}

// The solid ground under a point of the mesh (the mesh follows it only roughly), raised a little.
engine::Vec3 OnGround(engine::Scene& scene, engine::Vec3 p, int groundLayers) {
    engine::Physics::RaycastHit hit;
    if (engine::Physics::Raycast(scene, p + engine::Vec3(0, kGroundProbe, 0),
                                 engine::Vec3(0, -1, 0), hit, 2 * kGroundProbe, groundLayers,
                                 false))
        p.y = hit.point.y;
    return p + engine::Vec3(0, kLift, 0);
}

}  // namespace

bool ReachablePlace::Reaches(engine::Scene& scene, const engine::Vec3& at,
                             const engine::Vec3& start) {
    const engine::NavMesh* mesh = MeshOf(scene);
    if (!mesh) return true;
    engine::NavMeshHit from, here;
    if (!mesh->SamplePosition(start, kSearch, from)) return true;
    if (!mesh->SamplePosition(at, kSearch, here) || !NearMesh(at, here.position)) return false;
    engine::NavMeshPath path;
    return mesh->CalculatePath(from.position, here.position, path) &&
           path.status == engine::NavMeshPath::Status::Complete;
}

std::optional<engine::Vec3> ReachablePlace::Nearest(engine::Scene& scene, const engine::Vec3& at,
                                                    const engine::Vec3& start, int groundLayers) {
    const engine::NavMesh* mesh = MeshOf(scene);
    if (!mesh) return std::nullopt;
    engine::NavMeshHit from, here;
    if (!mesh->SamplePosition(start, kSearch, from)) return std::nullopt;
    if (!mesh->SamplePosition(at, kSearch, here))
        return OnGround(scene, from.position, groundLayers);
    engine::NavMeshPath path;
    if (!mesh->CalculatePath(from.position, here.position, path))
        return OnGround(scene, from.position, groundLayers);
    // A partial path ends where the part of the mesh joined to the start comes nearest.
    return OnGround(
        scene,
        path.status == engine::NavMeshPath::Status::Complete ? here.position : path.corners.back(),
        groundLayers);
}

}  // namespace game
