/*
 * Each frame builds a position axis by axis from the target's coordinates or its own and writes it
 * back; with no flag set nothing moves.
 */
#include "game/ambient/FollowPosiition.h"

#include "engine/data/RegisterComponent.h"

namespace game {

FM_REGISTER_COMPONENT(FollowPosiition);

void FollowPosiition::Update() {
    const engine::Transform* target = transTarget.Get();
    if (!target) return;
    const engine::Vec3 to = target->Position();
    const engine::Vec3 own = GetTransform().Position();
    GetTransform().SetPosition(
        engine::Vec3(copyX ? to.x : own.x, copyY ? to.y : own.y, copyZ ? to.z : own.z));
}

}  // namespace game
