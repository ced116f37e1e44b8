#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

FM_REGISTER_COMPONENT(Canvas);

bool Canvas::IsRootCanvas() const {
    // Asked by every measure; only the tree can change the answer.
    const uint64_t tree = GetScene().TreeVersion();
    if (rootTree_ == tree) return root_;
    rootTree_ = tree;
    const Transform* parent = GetTransform().Parent();
    root_ = !parent || !parent->GetObject().GetComponentInParent<Canvas>();
    return root_;
}

float Canvas::ScaleFactor() const {
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) {
        if (!warnedBadReference_) {
            warnedBadReference_ = true;
            Log::Error("Canvas " + GetObject().Path() +
                       ": referenceResolution must be positive; using scale 1");
        }
        return 1.0f;
    }
    // Every element's layout asks; the answer changes only with the screen or the settings.
    const Vec3 inputs(referenceResolution.x, referenceResolution.y, matchWidthOrHeight);
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (inputs == factorInputs_ && screen == factorScreen_) return factor_;
    // Blend in log space, so that a screen twice as wide and half as high keeps scale 1 at 0.5.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    factorInputs_ = inputs;
    factorScreen_ = screen;
    factor_ = std::exp2(w + (h - w) * m);
    return factor_;
}

Vec2 Canvas::Size() const {
    return Screen::Size() / ScaleFactor();
}

Rect Canvas::ScreenRect() const {
    return {0, 0, Screen::Size().x, Screen::Size().y};
}

void Canvas::SyncTransform() {
    if (!IsRootCanvas()) return;
    Transform& t = GetTransform();
    const float f = ScaleFactor();
    const Vec3 centre(Screen::Size() * 0.5f, 0.0f);
    // Writing a placement marks everything below stale: write only what differs.
    if (!t.Parent()) {
        if (t.LocalPosition() != centre) t.SetLocalPosition(centre);
        if (t.LocalRotation() != Quat(1, 0, 0, 0)) t.SetLocalRotation(Quat(1, 0, 0, 0));
        if (t.LocalScale() != Vec3(f)) t.SetLocalScale(Vec3(f));
        return;
    }
    // A screen canvas under a world object (an igloo's panel) ignores where that object is.
    // Placed as last time when neither that object, the screen nor what was written moved.
    const Transform& parent = *t.Parent();
    if (placed_.parent == &parent && placed_.parentVersion == parent.WorldVersion() &&
        placed_.centre == centre && placed_.factor == f && placed_.local == t.LocalPosition() &&
        placed_.rotation == t.LocalRotation() && placed_.scale == t.LocalScale())
        return;
    t.SetRotation(Quat(1, 0, 0, 0));
    const Vec3 ps = parent.LossyScale();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    t.SetLocalScale({div(f, ps.x), div(f, ps.y), div(f, ps.z)});
    t.SetPosition(centre);
    placed_ = {&parent,           parent.WorldVersion(), centre,        f,
               t.LocalPosition(), t.LocalRotation(),     t.LocalScale()};
}

namespace {
void ListBelow(const Transform& t, std::vector<RectTransform*>& out) {
    for (Transform* child : t.Children()) {
        SceneObject& o = child->GetObject();
        if (!o.ActiveInHierarchy()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) out.push_back(rt);
        ListBelow(*child, out);
    }
}
}  // namespace

void Canvas::SyncTree() {
    const RectTransform::LayoutPass pass;  // sizes stand still while the tree is walked
    SyncTransform();
    if (auto* own = GetComponent<RectTransform>()) own->Sync();
    // Syncing shows, hides and re-parents nothing, so the list stays true during the walk.
    const uint64_t tree = GetScene().TreeVersion();
    if (tree != shownTree_) {
        shownTree_ = tree;
        shown_.clear();
        ListBelow(GetTransform(), shown_);
    }
    for (RectTransform* rt : shown_) rt->SyncSelf();
}

}  // namespace engine
