// AgentMovement: walks the object's navigation agent with the keyboard axes. Every frame it
// aims one step ahead of the walker in the camera's terms (Vertical along the camera's
// heading, Horizontal along its right), pulls that point onto the navigation mesh and makes
// it the agent's destination; the animation's "Speed" follows the stick (at most 1).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class AgentMovement : public engine::Component {
  public:
    /// How far from the step's point the mesh is searched for a place to walk to.
    static constexpr float kSampleDistance = 100;

    /// Finds the agent and the animator on the object and the main camera; names the object
    /// once for each one that is missing.
    void Start() override;
    /// Sets the agent's destination from the axes and the animation speed.
    void Update() override;

    /// Unit heading and right of the camera in the ground plane (zero when it looks straight
    /// up or down, or there is no camera).
    static void GroundBasis(const engine::Transform* camera, engine::Vec3& forward,
                            engine::Vec3& right);

  private:
    engine::Handle<engine::NavMeshAgent> navme;
    engine::Handle<engine::Transform> camTrans;
    engine::Handle<engine::Animator> anim;
};

}  // namespace game
