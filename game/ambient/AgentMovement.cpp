/*
 * Turns the two input axes into a navigation destination once per frame. Start caches handles to
 * the agent, the animator and the main camera's transform; Update gets ground directions from
 * GroundBasis, offsets the object's own position by them and passes the result to the agent.
 * Update skips the part that belongs to an empty agent or animator handle.
 */
#include "game/ambient/AgentMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/RegisterComponent.h"
#include "engine/input/Input.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

namespace game {

FM_REGISTER_COMPONENT(AgentMovement);

namespace {

// Drops the height, then scales to unit length: (3, 5, 4) has flat length 5 and gives (0.6, 0,
// 0.8). A flat length of 0.00001 or less gives zero, which avoids dividing by nearly nothing.
engine::Vec3 Flattened(engine::Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : engine::Vec3(0);
}

}  // namespace

void AgentMovement::GroundBasis(const engine::Transform* camera, engine::Vec3& forward,
                                engine::Vec3& right) {
    // The ground plane, not the walker's height: a basis tilted by the height would shorten
    // the step and lift it off the ground the higher the walker stands.
    forward = camera ? Flattened(camera->Forward()) : engine::Vec3(0);
    right = camera ? Flattened(camera->Right()) : engine::Vec3(0);
}

void AgentMovement::Start() {
    navme = GetComponent<engine::NavMeshAgent>();
    anim = GetComponent<engine::Animator>();
    if (engine::Camera* cam = engine::Camera::Main(GetScene())) camTrans = &cam->GetTransform();
    const std::string who = "AgentMovement on \"" + GetObject().Path() + "\": ";
    if (!navme) engine::Log::Error(who + "no NavMeshAgent on the object; it cannot walk");
    if (!camTrans) engine::Log::Warning(who + "no main camera; the axes give no direction");
    if (!anim) engine::Log::Warning(who + "no Animator on the object; \"Speed\" is not set");
}

void AgentMovement::Update() {
    engine::Vec3 forward, right;
    GroundBasis(camTrans.Get(), forward, right);
    const float v = engine::Input::GetAxis(engine::Input::kVertical);
    const float h = engine::Input::GetAxis(engine::Input::kHorizontal);
    // With both axes at 0, or no camera, this is the walker's own position.
    engine::Vec3 target = GetTransform().Position() + forward * v + right * h;

    if (engine::NavMeshAgent* agent = navme.Get()) {
        engine::NavMeshHit hit;
        // When the search finds no mesh point, the unadjusted target goes to the agent.
        if (GetScene().System<engine::NavigationWorld>().Mesh().SamplePosition(
                target, kSampleDistance, hit))
            target = hit.position;
        agent->SetDestination(target);
    }
    if (engine::Animator* a = anim.Get())
        a->SetFloat("Speed", std::min(std::sqrt(v * v + h * h), 1.0f));
}

}  // namespace game
