#include "game/player/PlayerCTRL.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/RegisterComponent.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "game/ambient/AgentMovement.h"
#include "game/ambient/TrailScript.h"
#include "game/core/IdleEngine.h"
#include "game/player/FollowTrace.h"
#include "game/upgrades/TogglesDebug.h"

namespace game {

FM_REGISTER_COMPONENT(PlayerCTRL);

namespace {

// The material of the terrain on `o`, or none.
std::shared_ptr<const engine::Material> TerrainMaterial(const engine::SceneObject& o) {
    const engine::Terrain* t = o.GetComponent<engine::Terrain>();
    return t ? t->materialTemplate.data : nullptr;
}

// Normalised linear interpolation, the short way round.
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float f) {
    if (glm::dot(from, to) < 0) to = -to;
    const engine::Quat q = from * (1 - f) + to * f;
    const float len = glm::length(q);
    return len > 0 ? q / len : to;
}

}  // namespace

PlayerCTRL::LayerActionMap PlayerCTRL::ListToDict(const std::vector<LayerActions>& rList) {
    LayerActionMap map;
    for (const LayerActions& e : rList)
        if (!map.TryAdd(e.action, e.asc))
            engine::Log::Error("PlayerCTRL.layerActionsTmp: " + engine::EnumName(e.action) +
                               " is listed twice; the first area is kept");
    return map;
}

void PlayerCTRL::Awake() {
    ctrl = GetComponent<engine::CharacterController>();
    if (engine::Camera* cam = engine::Camera::Main(GetScene())) camTrans = &cam->GetTransform();
    anim = GetComponent<engine::Animator>();
    id = GetScene().FindObjectOfType<IdleEngine>();
    layerActions = ListToDict(layerActionsTmp);
    if (engine::Animator* a = anim.Get()) mineSpeed0 = a->GetFloat("MineSpeed");
    navme = GetComponent<engine::NavMeshAgent>();
    debugTxt = GetScene().FindObjectOfType<TogglesDebug>(true);
    startPlace = GetTransform().Position();
    if (useCtrl && !ctrl)
        engine::Log::Error(
            "PlayerCTRL on \"" + GetObject().Path() +
            "\": controller mode without a CharacterController; the player cannot move");
    if (!camTrans)
        engine::Log::Error(
            "PlayerCTRL: the scene has no main camera; input moves along the world axes");
    if (!useCtrl && !navme)
        engine::Log::Error("PlayerCTRL on \"" + GetObject().Path() +
                           "\": navigation mode without a NavMeshAgent");
}

void PlayerCTRL::Update() {
    UpdateLabel();

    if (useCtrl) {
        const engine::CharacterController* c = ctrl.Get();
        if (c && c->isGrounded) {
            SetFootprints(SnowyUnderfoot());
            appliedGravity = constantGravity;
        } else {
            SetFootprints(false);
            appliedGravity += constantGravity * engine::Time::DeltaTime();
            // Walking off the island would be a fall for ever, with no way back but a reload:
            // a long fall puts the player back near where it last stood, where the level's
            // start can be walked to.
            if (hasStood && GetTransform().Position().y < lastGround.y - kFallReset) {
                const engine::Vec3 from = lastGround;
                if (!PutBackNear(from)) {
                    GetTransform().SetPosition(from);
                    appliedGravity = constantGravity;
                }
                engine::Log::Info("PlayerCTRL: fell off the ground; put back on it");
            }
        }
        // Assigned, not built: the line's storage is reused, so a frame allocates nothing.
        debugLine.assign(footPrints && footPrints->IsEnabled() ? "Footprint enabled: True"
                                                               : "Footprint enabled: False");
        if (TogglesDebug* panel = debugTxt.Get()) {
            const engine::Text* shown = panel->debugText.Get();
            if (!shown || shown->text != debugLine) panel->UpdateTexts(debugLine);
        }
    } else {
        SetFootprints(SnowyUnderfoot());
    }

    const float v = engine::Input::GetAxis(engine::Input::kVertical);
    const float h = engine::Input::GetAxis(engine::Input::kHorizontal);
    if (std::fabs(v) > 0.01f || std::fabs(h) > 0.01f) {
        CombinedMove(v, h);
        return;
    }
    const float jh = engine::Input::JoystickHorizontal();
    const float jv = engine::Input::JoystickVertical();
    const float len = std::sqrt(jh * jh + jv * jv);
    // The joystick gives a direction only: every deflection walks at full speed.
    if (len > 0.00001f)
        CombinedMove(jv / len, jh / len);
    else
        CombinedMove(0, 0);
}

void PlayerCTRL::UpdateLabel() {
    engine::SceneObject* label = gemCount.Get();
    if (!label) return;
    if (engine::Transform* cam = camTrans.Get()) label->GetTransform().SetRotation(cam->Rotation());
    label->SetActive(IsFull());
}

bool PlayerCTRL::SnowyUnderfoot() const {
    if (!groundMat) return false;
    for (const auto& m : snowyGround)
        if (m.data == groundMat) return true;
    return false;
}

void PlayerCTRL::SetFootprints(bool on) {
    if (TrailScript* fp = footPrints.Get()) fp->SetEnabled(on);
}

void PlayerCTRL::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    groundMat = hit.normal.y > 0.9f && hit.object ? TerrainMaterial(*hit.object) : nullptr;
    // Standing on it (not a wall): is it land the navigation mesh keeps, or the sea bed?
    if (hit.normal.y > 0.5f && hit.object)
        if (const auto* source = hit.object->GetComponent<engine::NavMeshSource>())
            inSea = source->walkable && hit.point.y < source->walkableAbove - kSeaDepth;
}

void PlayerCTRL::CombinedMove(float y, float x) {
    engine::Transform& self = GetTransform();
    // The camera's heading and right in the ground plane, as the navigation walker reads them.
    // A basis tilted by the character's height would lift it off the ground as soon as it
    // stood above 0 (and lift it further the higher it got) while its gravity is still small,
    // as in the first steps out of the arrival portal.
    engine::Vec3 f(0, 0, 1), r(1, 0, 0);
    if (const engine::Transform* cam = camTrans.Get()) AgentMovement::GroundBasis(cam, f, r);
    const engine::Vec3 m = f * y + r * x;
    const bool moving = glm::length(f * y) > 0.1f || glm::length(r * x) > 0.1f;
    const float dt = engine::Time::DeltaTime();

    if (useCtrl) {
        const engine::Vec3 velocity = kSpeed * m + engine::Vec3(0, appliedGravity, 0);
        if (engine::CharacterController* c = ctrl.Get()) {
            inSea = false;
            c->Move(velocity * dt);
            if (c->isGrounded && inSea) {
                // Out of the water at once: the sea bed is no place to be stranded on.
                inSea = false;
                const engine::Vec3 from = self.Position();
                if (PutBackNear(from))
                    engine::Log::Info("PlayerCTRL: walked into the sea; put back on land");
            } else if (c->isGrounded) {
                // Where the player last stood, as the move left it (not as a script moved it).
                lastGround = self.Position();
                hasStood = true;
            }
        }
        if (moving) {
            const engine::Quat target =
                glm::angleAxis(std::atan2(velocity.x, velocity.z), engine::Vec3(0, 1, 0));
            lookDir = Nlerp(lookDir, target, std::min(10.0f * dt, 1.0f));
            self.SetRotation(lookDir);
        }
    } else {
        engine::Vec3 c = self.Position() + m;
        engine::NavMeshHit hit;
        if (GetScene().System<engine::NavigationWorld>().Mesh().SamplePosition(c, 100, hit)) {
            c = hit.position;
            engine::Physics::OverlapSphere(GetScene(), c, 0.5f, overlaps);
            groundMat = overlaps.empty() ? nullptr : TerrainMaterial(overlaps.front()->GetObject());
        }
        if (engine::NavMeshAgent* agent = navme.Get()) agent->SetDestination(c);
    }

    if (engine::Animator* a = anim.Get())
        a->SetFloat("Speed", std::min(std::sqrt(y * y + x * x), 1.0f));

    if (moving)
        if (FollowTrace* ft = follower.Get(); ft && ft->IsActiveAndEnabled()) ft->UpdateTrace(self);
}

}  // namespace game
