/*
 * Each LateUpdate tests the current place against the ClearZones rectangles and, when it is
 * covered, tries the others in list order. Testing a place really moves the element: Covers
 * applies it and measures the screen rectangle that results, so LateUpdate has to end by applying
 * the place it chose. The scale taken in Start is put back before measuring, since a hidden
 * element has no size.
 */
#include "game/ui/MovesAside.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "game/ui/ClearZones.h"

namespace game {

FM_REGISTER_COMPONENT_ORDER(MovesAside, MovesAside::kExecutionOrder);

void MovesAside::Start() {
    if (engine::RectTransform* rt = Element()) ownScale_ = rt->GetTransform().LocalScale();
    started_ = true;
}

engine::RectTransform* MovesAside::Element() {
    if (engine::RectTransform* rt = element.Get()) return rt;
    return GetComponent<engine::RectTransform>();
}

void MovesAside::Apply(engine::RectTransform& rt, size_t i) const {
    const Place& p = places[i];
    if (rt.anchorMin != p.anchor || rt.anchorMax != p.anchor)
        rt.anchorMin = rt.anchorMax = p.anchor;
    if (rt.pivot != p.anchor) rt.pivot = p.anchor;
    if (rt.anchoredPosition != p.position) rt.anchoredPosition = p.position;
}

bool MovesAside::Covers(engine::RectTransform& rt, size_t i,
                        const std::vector<engine::Rect>& keep) const {
    Apply(rt, i);
    const engine::Rect r = rt.ScreenRect();
    for (const engine::Rect& k : keep)
        if (ClearZones::Overlap(r, k)) return true;
    return false;
}

void MovesAside::PutAt(size_t i) {
    engine::RectTransform* rt = Element();
    if (!rt || i >= places.size()) return;
    // PutAt may come before Start, while ownScale_ is still its default; without this the
    // element's real scale would be overwritten below.
    if (!started_) Start();
    at_ = i;
    hidden_ = false;
    rt->GetTransform().SetLocalScale(ownScale_);
    Apply(*rt, i);
}

void MovesAside::LateUpdate() {
    engine::RectTransform* rt = Element();
    if (!rt || places.empty() || !rt->GetObject().ActiveInHierarchy()) return;
    const ClearZones& zones = ClearZones::Read(GetScene());
    keep_.clear();
    for (const std::optional<engine::Rect>* r : {&zones.target, &zones.player})
        if (*r) keep_.push_back(**r);
    if (at_ >= places.size()) at_ = 0;
    // Measured as drawn: at its own scale.
    if (hidden_) rt->GetTransform().SetLocalScale(ownScale_);
    const double now = engine::Time::UnscaledNow();

    size_t want = at_;
    if (Covers(*rt, at_, keep_)) {
        hidden_ = true;
        // hidden_ doubles as the stop flag: the first clear place resets it, and with none clear
        // `want` stays at the current place.
        for (size_t i = 0; i < places.size() && hidden_; ++i)
            if (i != at_ && !Covers(*rt, i, keep_)) want = i, hidden_ = false;
        homeClearSince_ = -1;
    } else {
        hidden_ = false;
        // Back home once its own place has stayed clear a while (walking by does not bounce it).
        if (at_ != 0 && !Covers(*rt, 0, keep_)) {
            if (homeClearSince_ < 0) homeClearSince_ = now;
            // With homeSeconds at 2, a home clear since 10.0 is taken again at 12.0.
            if (now - homeClearSince_ >= homeSeconds) want = 0;
        } else {
            homeClearSince_ = -1;
        }
    }
    if (want == 0) homeClearSince_ = -1;
    at_ = want;
    // The tests above left the element at the last place tried, which need not be the chosen one.
    Apply(*rt, at_);
    if (hidden_) rt->GetTransform().SetLocalScale(engine::Vec3(0, 0, ownScale_.z));
}

}  // namespace game
