/*
 * Runs one train cart: its snow trails, its wheels and the visual for its load. Awake collects the
 * trail renderers that Update then switches each frame by the terrain material underneath. The
 * load is not stored as a number: ShowFill counts the gem children through GemCount, has
 * FillIndexFor pick a visual and activates it, and ShownFill reads the choice back from the scene.
 */
#include "game/player/Cart.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/terrain/Terrain.h"

namespace game {

FM_REGISTER_COMPONENT(Cart);

void Cart::Validate(std::vector<std::string>& errors) const {
    if (cartFills.size() < 3)
        errors.push_back("cartFills needs at least 3 entries (a third, two thirds, full), got " +
                         std::to_string(cartFills.size()));
}

void Cart::Awake() {
    for (engine::TrailRenderer* t :
         GetObject().GetComponentsInChildren<engine::TrailRenderer>(true))
        trails.emplace_back(t);
}

void Cart::Update() {
    // Cleared first, so a cart with no terrain within reach keeps no material from the last frame
    // and stops its trails.
    groundMat.reset();
    // One list for every cart: frames run on the main thread only, and a reused list keeps
    // a train of any length from allocating.
    static std::vector<engine::Collider*> overlaps;
    engine::Physics::OverlapSphere(GetScene(), GetTransform().Position(), 1.0f, overlaps);
    for (const engine::Collider* c : overlaps)
        if (const engine::Terrain* t = c->GetObject().GetComponent<engine::Terrain>()) {
            groundMat = t->materialTemplate.data;
            break;
        }
    bool snowy = false;
    // Compares material pointers, so only the same loaded material matches, not an equal copy.
    for (const auto& m : snowyGround)
        if (groundMat && m.data == groundMat) snowy = true;
    for (const auto& h : trails)
        if (engine::TrailRenderer* trail = h.Get(); trail && trail->GetObject().ActiveInHierarchy())
            trail->emitting = snowy;
}

void Cart::Roll() {
    if (engine::Transform* w = wheels.Get())
        w->SetLocalRotation(w->LocalRotation() *
                            glm::angleAxis(10.0f * engine::kDeg2Rad, engine::Vec3(1, 0, 0)));
}

int Cart::GemCount() const {
    // Gems already spent this frame are still children until the frame ends; they no longer
    // count as carried.
    const engine::Transform* r = resources.Get();
    if (!r) return 0;
    int n = 0;
    for (const engine::Transform* g : r->Children()) n += g->GetObject().IsDestroyPending() ? 0 : 1;
    return n;
}

int Cart::FillIndexFor(int n, int cartCapacity) const {
    if (n <= 0) return -1;
    const float ratio = static_cast<float>(n) / static_cast<float>(cartCapacity);
    // With a capacity of 10, up to 4 gems give level 0, 5 to 8 give level 1, and 9 or more give
    // level 2.
    const int level = ratio > 0.8f ? 2 : ratio > 0.4f ? 1 : 0;
    // A smaller visual wins if it has enough children: 5 gems of 10 allow level 1, but a first
    // fill with 6 children returns 0. Null entries are passed over.
    for (int i = 0; i <= level && i < static_cast<int>(cartFills.size()); ++i) {
        const engine::SceneObject* fill = cartFills[static_cast<size_t>(i)].Get();
        if (fill && fill->GetTransform().ChildCount() >= n) return i;
    }
    return level;
}

void Cart::ShowFill(int cartCapacity) {
    if (engine::Transform* show = resourceShow.Get())
        for (engine::Transform* child : show->Children()) child->GetObject().SetActive(false);
    const int i = FillIndexFor(GemCount(), cartCapacity);
    // An empty cart ends here with every visual hidden.
    if (i < 0) return;
    // FillIndexFor can fall back to a level whose entry is absent or null, so the index is checked
    // before use.
    if (i >= static_cast<int>(cartFills.size()) || !cartFills[static_cast<size_t>(i)]) {
        engine::Log::Error("Cart \"" + GetObject().Path() + "\": no fill visual " +
                           std::to_string(i) + " in cartFills; the fill is not shown");
        return;
    }
    cartFills[static_cast<size_t>(i)]->SetActive(true);
}

int Cart::ShownFill() const {
    for (size_t i = 0; i < cartFills.size(); ++i)
        if (const engine::SceneObject* f = cartFills[i].Get(); f && f->ActiveSelf())
            return static_cast<int>(i);
    return -1;
}

}  // namespace game
