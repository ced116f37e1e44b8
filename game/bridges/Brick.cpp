/*
 * Moves a brick between two heights: Awake captures the authored position before Start sinks the
 * brick, and that captured position is the target to which a later build tweens it.
 */
#include "game/bridges/Brick.h"

#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/tween/Tween.h"

namespace game {

FM_REGISTER_COMPONENT(Brick);

void Brick::Awake() {
    pos0 = GetTransform().Position();
}

void Brick::Start() {
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() - engine::Vec3(0, 1, 0) * sinkY);
}

void Brick::Build(float tBuild) {
    StartCoroutine(BuildCoroutine(tBuild));
}

engine::Routine Brick::BuildCoroutine(float tBuild) {
    engine::Tween::Move(GetTransform(), pos0, tBuild);
    co_yield engine::Wait::NextFrame();
}

}  // namespace game
