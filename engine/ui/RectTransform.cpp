#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

FM_REGISTER_COMPONENT(RectTransform);

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* c = ownCanvas_.Of(GetObject());
    return c && c->IsRootCanvas() ? c : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}

RectTransform::Span RectTransform::ParentSpan() const {
    const Transform* p = GetTransform().Parent();
    // A loose element lays itself out on the screen, with the origin at the bottom left.
    if (!p) return {Vec2(0), Screen::Size()};
    const SceneObject& po = p->GetObject();
    if (const auto* prt = parentRect_.Of(po)) {
        const Rect r = prt->LocalRect();
        return {r.Min(), r.Size()};
    }
    if (const auto* pc = parentCanvas_.Of(po)) {
        const Vec2 s = pc->Size();
        return {-0.5f * s, s};
    }
    return {};  // a plain transform: a point at its origin
}

Vec2 RectTransform::RectSize() const {
    if (const Canvas* c = DrivingCanvas()) return c->Size();
    return ParentSpan().size * (anchorMax - anchorMin) + sizeDelta;
}

RectTransform::LayoutPass::LayoutPass() {
    if (passDepth_++ == 0) pass_ = ++passes_;
}

RectTransform::LayoutPass::~LayoutPass() {
    if (--passDepth_ == 0) pass_ = 0;
}

Rect RectTransform::LocalRect() const {
    if (pass_ != 0 && rectPass_ == pass_) return rect_;
    const Vec2 size = RectSize();
    const Vec2 pv = DrivingCanvas() ? Vec2(0.5f) : pivot;
    const Rect r{-pv.x * size.x, -pv.y * size.y, size.x, size.y};
    if (pass_ != 0) {
        rectPass_ = pass_;
        rect_ = r;
    }
    return r;
}

Vec2 RectTransform::AnchorReference() const {
    const Span s = ParentSpan();
    return s.min + s.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Sync() {
    // The nearest laid-out ancestor (which syncs its own chain) or the root canvas above.
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent()) {
        SceneObject& po = p->GetObject();
        // The parent is asked every time: its answers are kept.
        const bool parent = p == GetTransform().Parent();
        if (auto* prt = parent ? parentRect_.Of(po) : po.GetComponent<RectTransform>()) {
            prt->Sync();
            break;
        }
        if (auto* c = parent ? parentCanvas_.Of(po) : po.GetComponent<Canvas>();
            c && c->IsRootCanvas()) {
            c->SyncTransform();
            break;
        }
    }
    SyncSelf();
}

void RectTransform::SyncSelf() {
    if (Canvas* c = DrivingCanvas()) {
        c->SyncTransform();
        synced_ = true;
        return;
    }
    Transform& t = GetTransform();
    Transform* parent = t.Parent();
    const Vec2 ref = AnchorReference();
    const Vec3 local = t.LocalPosition();
    if (synced_ && anchoredPosition == syncedAnchored_ &&
        (local != writtenLocal_ || syncedParent_.Get() != parent)) {
        anchoredPosition = Vec2(local) - ref;  // moved (or re-parented) through the Transform
    }
    const Vec3 want(ref + anchoredPosition, local.z);
    if (want != local) t.SetLocalPosition(want);
    writtenLocal_ = want;
    syncedAnchored_ = anchoredPosition;
    syncedParent_ = parent;
    synced_ = true;
}

Rect RectTransform::ScreenRect() const {
    // Measuring reconciles the layout with the Transform first; that changes no observable
    // value, so this stays logically const.
    const_cast<RectTransform*>(this)->Sync();
    const Transform& t = GetTransform();
    const Vec3 p = t.Position();
    const Vec3 s = t.LossyScale();
    const Rect lr = LocalRect();
    Rect r{p.x + lr.x * s.x, p.y + lr.y * s.y, lr.width * s.x, lr.height * s.y};
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

}  // namespace engine
