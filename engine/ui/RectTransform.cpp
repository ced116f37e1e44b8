#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

FM_REGISTER_COMPONENT(RectTransform);

namespace {
// For structs of floats (and whole words) without padding.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

const RectTransform::Links& RectTransform::Linked() const {
    if (!links_.scene) links_.scene = &GetScene();
    const uint64_t tree = links_.scene->TreeVersion();
    if (links_.tree == tree) return links_;
    links_.tree = tree;
    Canvas* own = GetComponent<Canvas>();
    links_.driving = own && own->IsRootCanvas() ? own : nullptr;
    links_.parentRect = nullptr;
    links_.parentCanvas = nullptr;
    if (const Transform* p = GetTransform().Parent()) {
        links_.parentRect = p->GetObject().GetComponent<RectTransform>();
        if (!links_.parentRect) links_.parentCanvas = p->GetObject().GetComponent<Canvas>();
    }
    return links_;
}

Canvas* RectTransform::DrivingCanvas() const {
    return Linked().driving;
}

Canvas* RectTransform::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}

RectTransform::Span RectTransform::ParentSpan() const {
    // A loose element lays itself out on the screen, with the origin at the bottom left.
    if (!GetTransform().Parent()) return {Vec2(0), Screen::Size()};
    const Links& l = Linked();
    if (const RectTransform* prt = l.parentRect) {
        const Rect r = prt->LocalRect();
        return {r.Min(), r.Size()};
    }
    if (const Canvas* pc = l.parentCanvas) {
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
    // Within a layout pass nothing moves: what was synced in it stands (many measures share
    // the elements above them).
    if (pass_ != 0) {
        if (syncPass_ == pass_) return;
        syncPass_ = pass_;
    }
    // The nearest laid-out ancestor (which syncs its own chain) or the root canvas above.
    const Links& l = Linked();
    if (RectTransform* prt = l.parentRect) {
        prt->Sync();
    } else if (Canvas* c = l.parentCanvas; c && c->IsRootCanvas()) {
        c->SyncTransform();
    } else if (const Transform* parent = GetTransform().Parent()) {
        for (Transform* p = parent->Parent(); p; p = p->Parent()) {  // past a plain transform
            SceneObject& po = p->GetObject();
            if (auto* above = po.GetComponent<RectTransform>()) {
                above->Sync();
                break;
            }
            if (auto* above = po.GetComponent<Canvas>(); above && above->IsRootCanvas()) {
                above->SyncTransform();
                break;
            }
        }
    }
    SyncSelf();
}

RectTransform::ParentSeen RectTransform::SeeParent(const Links& l) const {
    if (l.parentRect) return {l.parentRect->layoutVersion_, Vec2(-1)};
    if (l.parentCanvas) return {0, l.parentCanvas->Size()};
    if (!GetTransform().Parent()) return {0, Screen::Size()};
    return {};
}

void RectTransform::SyncSelf() {
    const Links& l = Linked();
    if (Canvas* c = l.driving) {
        c->SyncTransform();
        synced_ = true;
        const Vec2 size = c->Size();
        const Rect r{-0.5f * size.x, -0.5f * size.y, size.x, size.y};
        if (!(r.x == laidRect_.x && r.y == laidRect_.y && r.width == laidRect_.width &&
              r.height == laidRect_.height)) {
            laidRect_ = r;
            ++layoutVersion_;
        }
        return;
    }
    Transform& t = GetTransform();
    const Vec3 local = t.LocalPosition();
    const ParentSeen seen = SeeParent(l);
    // Nothing this reads moved since the last sync: it would write what it wrote then. (Bits
    // are compared: a -0 for a 0 only costs a sync.)
    const Fields fields = CurrentFields();
    if (synced_ && syncedTree_ == l.tree && SameBits(local, writtenLocal_) &&
        SameBits(seen, syncedParentSeen_) && SameBits(fields, syncedFields_))
        return;
    Transform* parent = t.Parent();
    const Vec2 ref = AnchorReference();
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
    syncedTree_ = l.tree;
    syncedFields_ = CurrentFields();
    syncedParentSeen_ = seen;
    const Rect r = LocalRect();
    if (!(r.x == laidRect_.x && r.y == laidRect_.y && r.width == laidRect_.width &&
          r.height == laidRect_.height)) {
        laidRect_ = r;
        ++layoutVersion_;
    }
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
