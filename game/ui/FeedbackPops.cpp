/*
 * Compares the wallet with the counts of the frame before and turns each increase into a floating
 * text and a pulse. LateUpdate passes a gain to Spawn, which adds it to a young pop, wakes a
 * hidden one or builds a new one. Animate then places, fades and retires the pops and scales the
 * dashboard entries. A pop's object moves between pops_ while it lives and spare_ once faded.
 * Gains are found before Animate runs, so a new pop is placed in the same frame.
 */
#include "game/ui/FeedbackPops.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/IdleEngine.h"
#include "game/facilities/Facility.h"
#include "game/player/PlayerCTRL.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(FeedbackPops, FeedbackPops::kExecutionOrder);

namespace {

using engine::Vec3;

constexpr float kOverHead = 2.4f;
// Growth at the pulse's peak: halfway through, the entry stands at 1.18 times its own size.
constexpr float kPulseScale = 0.18f;

// "+3" (built by hand: GCC 12 warns falsely, -Wrestrict, on "literal" + std::string&&).
std::string Plus(int n) {
    std::string s = std::to_string(n);
    s.insert(s.begin(), '+');
    return s;
}

}  // namespace

void FeedbackPops::Start() {
    id_ = GetScene().FindObjectOfType<IdleEngine>();
}

// Distance is measured from the player. With no facility answering, the point is over the player,
// and without a player it is over the world origin.
Vec3 FeedbackPops::SourceOf(Resource::Type type) const {
    engine::Scene& scene = GetScene();
    const PlayerCTRL* player = scene.FindObjectOfType<PlayerCTRL>();
    const Vec3 at = player ? player->GetTransform().Position() : Vec3(0);
    // The facility answering the player that gives this kind: a crystal for gems, the ship for
    // coins; the nearest one when several do.
    const Facility* best = nullptr;
    float bestD = 1e9f;
    for (const Facility* f : scene.AllOfType<Facility>()) {
        if (!f->GetObject().ActiveInHierarchy()) continue;  // as FindObjectsOfType, kept lists
        const FacilityProfile p = f->Profile();
        if (p.gives != type || !p.answering) continue;
        const float d = glm::length(f->Area() - at);
        if (d < bestD) best = f, bestD = d;
    }
    // Over its interaction area, where the player stands (a ship's hull may be far off).
    if (best) return best->Area() + Vec3(0, kOverHead, 0);
    return at + Vec3(0, kOverHead, 0);
}

void FeedbackPops::Spawn(Resource::Type type, int amount, double now) {
    // Add up with the pop of the same kind that is still young.
    for (auto it = pops_.rbegin(); it != pops_.rend(); ++it)
        if (it->type == type && now - it->born < kMergeSeconds && it->ui.Get()) {
            it->amount += amount;
            // Restarting the age makes the merge window run from the latest gain, so a steady
            // stream stays in one pop. It also puts the pop back at the start of its rise, fully
            // opaque, over the same world point.
            it->born = now;
            return;
        }
    // With neither a spare nor a template the gain shows no pop, but the dashboard pulse still
    // runs.
    engine::SceneObject* ui = TakeSpare(type);
    if (!ui) {
        if (!popPrefab) return;
        ui = engine::Instantiate(popPrefab, &GetTransform());
        if (!ui) return;
    }
    Pop p;
    p.ui = ui;
    p.type = type;
    p.amount = amount;
    p.born = now;
    // Fixed at birth, so the pop stays over this point when the player walks on.
    p.from = SourceOf(type);
    if (const IdleEngine* id = id_.Get())
        if (const auto* sprite = id->resourceImages.Find(type))
            if (engine::Transform* icon = ui->GetTransform().Find("Icon"))
                if (auto* img = icon->GetObject().GetComponent<engine::Image>())
                    img->sprite = *sprite;
    pops_.push_back(p);
}

engine::SceneObject* FeedbackPops::TakeSpare(Resource::Type type) {
    auto it = spare_.find(type);
    if (it == spare_.end()) return nullptr;
    auto& spare = it->second;
    while (!spare.empty()) {
        engine::SceneObject* ui = spare.back().Get();
        // Removed before it is checked, so an unusable entry is dropped for good and the loop
        // always ends.
        spare.pop_back();
        if (!ui || ui->IsDestroyPending() || ui->GetTransform().Parent() != &GetTransform())
            continue;                           // taken away meanwhile
        ui->GetTransform().SetAsLastSibling();  // drawn over the older pops, as a new one
        ui->SetActive(true);
        return ui;
    }
    return nullptr;
}

void FeedbackPops::Animate(double now) {
    if (!camera_.Get() && !pops_.empty()) camera_ = engine::Camera::Main(GetScene());
    const engine::Camera* cam = camera_.Get();
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    for (Pop& p : pops_) {
        engine::SceneObject* ui = p.ui.Get();
        if (!ui) continue;
        const float age = float(now - p.born);
        // Tested before the division below, so a life of 0 seconds retires the pop instead of
        // dividing by zero. Without a camera there is no place to draw, and pops retire at once.
        if (age >= seconds || !cam) {
            ui->SetActive(false);
            spare_[p.type].push_back(p.ui);
            p.ui = {};
            continue;
        }
        const Vec3 s = cam->WorldToScreenPoint(p.from);
        const float t = age / seconds;
        auto* rt = ui->GetComponent<engine::RectTransform>();
        if (rt)
            rt->anchoredPosition =
                engine::Vec2(s.x / scale - rt->sizeDelta.x * 0.25f, s.y / scale + rise * t);
        // A point behind the camera hides the pop, which still ages and can come back into view.
        ui->SetActive(s.z > 0);
        // Opaque for the first 60% of its life, then a linear fade: t = 0.8 gives 0.5.
        const float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        ui->GetComponentsInChildren<engine::Graphic>(graphics_, true);
        for (engine::Graphic* g : graphics_) g->SetAlpha(alpha);
        if (engine::Transform* text = ui->GetTransform().Find("Text"))
            if (auto* label = text->GetObject().GetComponent<engine::Text>())
                label->text = Plus(p.amount);
    }
    // Erased after the loop, since erasing inside it would invalidate its iterators. This also
    // drops pops whose object was destroyed elsewhere.
    std::erase_if(pops_, [](const Pop& p) { return !p.ui.Get(); });

    // The dashboard entries' pulse.
    const IdleEngine* id = id_.Get();
    if (!id) return;
    for (auto& [type, pulse] : pulses_) {
        if (!pulse.on) continue;
        const auto* entry = id->resourceUIs.Find(type);
        engine::SceneObject* o = entry ? entry->Get() : nullptr;
        const float age = float(now - pulse.start);
        if (o) {
            const float k =
                age < kPulseSeconds ? std::sin(3.14159265f * age / kPulseSeconds) : 0.0f;
            const Vec3 s = pulse.scale;
            // Computed from the stored scale, not the current one, so frames don't compound. The
            // last pass has k = 0 and restores the entry's own size before the pulse is switched
            // off.
            o->GetTransform().SetLocalScale(
                Vec3(s.x * (1 + kPulseScale * k), s.y * (1 + kPulseScale * k), s.z));
        }
        if (!o || age >= kPulseSeconds) pulse.on = false;
    }
}

void FeedbackPops::LateUpdate() {
    const IdleEngine* id = id_.Get();
    if (!id) return;
    const double now = engine::Time::Now();
    for (const auto& [type, n] : id->resources) {
        const auto it = last_.find(type);
        // The first pass only records counts, so the starting wallet makes no pops. Spending is
        // recorded silently: 5 to 8 shows +3, 8 to 2 nothing, then 2 to 4 shows +2.
        if (primed_ && it != last_.end() && n > it->second) {
            Spawn(type, n - it->second, now);
            Pulse& pulse = pulses_[type];
            if (!pulse.on) {  // not pulsing: the entry's own scale is the one to keep
                const auto* entry = id->resourceUIs.Find(type);
                if (const engine::SceneObject* o = entry ? entry->Get() : nullptr)
                    pulse.scale = o->GetTransform().LocalScale();
            }
            pulse.on = true;
            pulse.start = now;
        }
        last_[type] = n;
    }
    primed_ = true;
    Animate(now);
}

// Built from the stored amounts, not read from the labels.
std::vector<std::string> FeedbackPops::ShownTexts() const {
    std::vector<std::string> out;
    for (const Pop& p : pops_)
        if (p.ui.Get()) out.push_back(Plus(p.amount));
    return out;
}

}  // namespace game
