// PlayerCTRL: never stranded. A long fall, walking into the sea or a restored place that has no
// way to the level's start puts the player back at the nearest place that has one, with the
// train lined up behind it.
#include "engine/core/Scene.h"
#include "game/core/IdleEngine.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"
#include "game/player/ReachablePlace.h"

namespace game {

bool PlayerCTRL::PutBackNear(const engine::Vec3& from) {
    // The ground under the new place is found past the player's own capsule.
    const int ground = ~(1 << GetObject().layer);
    const std::optional<engine::Vec3> to =
        ReachablePlace::Nearest(GetScene(), from, startPlace, ground);
    if (!to) return false;
    GetTransform().SetPosition(*to);
    appliedGravity = constantGravity;
    lastGround = *to;
    hasStood = true;
    LineUpTrain();
    return true;
}

void PlayerCTRL::LineUpTrain() {
    const engine::Transform* ref = &GetTransform();
    auto place = [&ref](engine::Transform& t) {
        t.SetPosition(ref->Position() - kCartSpacing * ref->Forward());
        t.SetRotation(ref->Rotation());
        if (FollowTrace* trace = t.GetObject().GetComponent<FollowTrace>()) trace->Init();
        ref = &t;
    };
    if (const engine::SceneObject* c = carts.Get())
        for (engine::Transform* child : c->GetTransform().Children())
            if (!child->GetObject().IsDestroyPending()) place(*child);
    if (const IdleEngine* e = id.Get())
        if (engine::Transform* stack = e->stacking.Get())
            for (engine::Transform* child : stack->Children())
                if (!child->GetObject().IsDestroyPending() &&
                    child->GetObject().GetComponent<FollowTrace>())
                    place(*child);
}

}  // namespace game
