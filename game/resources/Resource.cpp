#include "game/resources/Resource.h"

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/IdleEngine.h"
#include "game/player/Cart.h"
#include "game/player/FollowTrace.h"
#include "game/player/PlayerCTRL.h"
#include "game/support/ActionOnCollision.h"

namespace game {

FM_REGISTER_COMPONENT(Resource);

void Resource::Awake() {
    id = GetScene().FindObjectOfType<IdleEngine>();
    if (IdleEngine* e = id.Get())
        idCanvas = e->GetObject().GetComponentInChildren<engine::Canvas>();
    // Levels keep their canvas beside the game manager rather than under it: the icon then
    // flies on the scene's canvas instead of not at all.
    if (!idCanvas) idCanvas = GetScene().FindObjectOfType<engine::Canvas>();
    cam = engine::Camera::Main(GetScene());
    render = GetComponent<engine::MeshRenderer>();
    cd = GetComponent<engine::Collider>();
    rigid = GetComponent<engine::Rigidbody>();
    aoc = GetComponent<ActionOnCollision>();
    ft = GetComponent<FollowTrace>();
    player = GetScene().FindObjectOfType<PlayerCTRL>();
}

void Resource::CollectMe() {
    switch (collectMethod) {
        case CollectMethod::Dashboard:
            return CollectToDashboard();
        case CollectMethod::Stacking:
            return Stack();
        case CollectMethod::CartStacking:
            return RideInCart();
    }
    // Any other value (left unset in the template): not collected here.
}

void Resource::CollectToDashboard() {
    IdleEngine* e = id.Get();
    if (!e) {
        engine::Log::Error("Resource.CollectMe on \"" + GetObject().Path() +
                           "\": no IdleEngine in the scene");
        return;
    }
    // Once: walked over and then collecting itself (a thrown coin) would credit it twice.
    if (flying) return;
    flying = true;
    if (engine::MeshRenderer* r = render.Get()) r->SetEnabled(false);
    if (engine::Collider* c = cd.Get()) c->SetEnabled(false);  // no second collection by contact

    engine::SceneObject* icon = nullptr;
    engine::Canvas* canvas = idCanvas.Get();
    if (canvas && imagePrefab)
        icon = engine::Instantiate(GetScene(), imagePrefab, &canvas->GetTransform());
    if (icon) {
        const engine::Camera* c = cam.Get();
        if (c) icon->GetTransform().SetPosition(c->WorldToScreenPoint(GetTransform().Position()));
    } else {
        // No icon to fly: credit at the end of the same one-second wait, so nothing is lost.
        engine::Log::Error(
            "Resource.CollectMe on \"" + GetObject().Path() + "\": " +
            (!canvas ? "the game manager has no canvas" : "imagePrefab does not make an icon") +
            "; credited without the flight");
    }
    StartCoroutine(CollectCoroutine(icon));
}

engine::Routine Resource::CollectCoroutine(engine::Handle<engine::SceneObject> a) {
    engine::TweenHandle move, size;
    IdleEngine* e = id.Get();
    const auto* entry = e ? e->resourceUIs.Find(type) : nullptr;
    engine::SceneObject* element = entry ? entry->Get() : nullptr;
    engine::Image* targetImage =
        element ? element->GetComponentInChildren<engine::Image>() : nullptr;
    engine::RectTransform* target =
        targetImage ? targetImage->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* iconRect = a ? a->GetComponent<engine::RectTransform>() : nullptr;
    if (target && iconRect) {
        move = engine::Tween::Move(a->GetTransform(), target->GetTransform().Position(), 1);
        size = engine::Tween::Size(*iconRect, target->RectSize(), 1);
    } else if (a) {
        engine::Log::Error("Resource.CollectMe on \"" + GetObject().Path() +
                           "\": no dashboard image for " + engine::EnumName(type) +
                           "; the icon does not fly");
    }
    do {
        co_yield engine::Wait::Seconds(0.1f);
    } while (move.IsPlaying() || size.IsPlaying());
    if (IdleEngine* wallet = id.Get()) wallet->Collect(*this);
    if (engine::SceneObject* icon = a.Get()) GetScene().Destroy(icon);
    GetScene().Destroy(&GetObject());
}

void Resource::RideInCart() {
    // Already on its way or in a cart (the flight's end collects it there): nothing more.
    if (inTrain || GetComponentInParent<Cart>()) return;
    PlayerCTRL* p = player.Get();
    if (!p) p = GetScene().FindObjectOfType<PlayerCTRL>(true);
    if (!p) {
        engine::Log::Error("Resource.CollectMe on \"" + GetObject().Path() +
                           "\": no PlayerCTRL in the scene to carry it; not collected");
        return;
    }
    if (p->IsFull()) return;  // no room: it stays, and walking into it later takes it
    TakeIntoTrain(p);
}

void Resource::TakeIntoTrain(PlayerCTRL* carrier) {
    inTrain = true;
    if (carrier && carrier->CarryGem(GetObject(), this)) return;
    if (!carrier)
        if (IdleEngine* e = id.Get()) e->Collect(*this);  // a level without a player
    GetScene().Destroy(&GetObject());
}

void Resource::Stack() {
    // (Resources held by a joint stay put; this engine has no joints, so none is held.)
    PlayerCTRL* p = player.Get();
    IdleEngine* e = id.Get();
    FollowTrace* trace = ft.Get();
    if (!p || !e || !trace || !e->stacking) {
        engine::Log::Error("Resource.CollectMe on \"" + GetObject().Path() + "\": stacking needs " +
                           (!trace ? "a FollowTrace on the resource"
                            : !p   ? "a PlayerCTRL in the scene"
                                   : "the IdleEngine's stacking transform") +
                           "; not stacked");
        return;
    }
    if (engine::Collider* c = cd.Get()) c->SetEnabled(false);
    if (engine::Rigidbody* rb = rigid.Get()) rb->isKinematic = true;
    if (ActionOnCollision* trigger = aoc.Get())
        trigger->enable = false;  // its hook no longer fires
    // It joins the end of the chain (behind the carts and what was stacked before), so it
    // starts where its leader stands and the train keeps following the player.
    const engine::Transform& leader = p->TrainEnd();
    GetTransform().SetPosition(leader.Position());
    GetTransform().SetRotation(leader.Rotation());
    trace->Init();
    GetTransform().SetParent(e->stacking.Get(), true);
    p->LinkTrain();
}

}  // namespace game
