/*
 * Lays out the active children in a row and skips the work while a snapshot of inputs and results
 * still matches. Rebuild measures the row, places each child, then stores the settings, versions
 * and child fields; LateUpdate compares these with the current state and calls Rebuild on a
 * difference. Note takes the child snapshot for both.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/ui/RectTransform.h"

namespace engine {

FM_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::Note(std::vector<Child>& out) const {
    out.clear();
    for (const Transform* child : GetTransform().Children()) {
        const SceneObject& o = child->GetObject();
        const auto* rt = o.GetComponent<RectTransform>();
        if (!o.ActiveSelf() || !rt) continue;
        out.push_back({rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                       rt->sizeDelta, child->LocalPosition()});
    }
}

void HorizontalLayoutGroup::LateUpdate() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    self->Sync();
    // The cheap compares come first; the walk over the children runs only when they all match.
    if (laidOut_ && laidTree_ == GetScene().TreeVersion() && laidRect_ == self->LayoutVersion() &&
        laidSpacing_ == spacing && laidPadding_.left == padding.left &&
        laidPadding_.right == padding.right && laidPadding_.top == padding.top &&
        laidPadding_.bottom == padding.bottom && laidAlignment_ == childAlignment) {
        Note(seen_);
        if (seen_ == laid_) return;
    }
    Rebuild();
}

void HorizontalLayoutGroup::Rebuild() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    self->Sync();
    const Rect box = self->LocalRect();
    const float left = box.x + static_cast<float>(padding.left);
    const float bottom = box.y + static_cast<float>(padding.bottom);
    const float innerWidth = box.width - static_cast<float>(padding.left + padding.right);
    const float innerHeight = box.height - static_cast<float>(padding.top + padding.bottom);

    float rowWidth = 0;
    int shown = 0;
    for (Transform* child : GetTransform().Children()) {
        const SceneObject& o = child->GetObject();
        const auto* rt = o.GetComponent<RectTransform>();
        if (!o.ActiveSelf() || !rt) continue;
        rowWidth += rt->RectSize().x;
        ++shown;
    }
    // Leaves before the gap count becomes -1, and without storing a snapshot.
    if (shown == 0) return;
    rowWidth += spacing * static_cast<float>(shown - 1);

    const Vec2 align = AnchorFraction(childAlignment);
    // Inner width 300 with two children 100 wide and spacing 20 leaves 80 free, so align.x = 0.5
    // starts the row 40 in.
    float x = left + (innerWidth - rowWidth) * align.x;
    for (Transform* child : GetTransform().Children()) {
        const SceneObject& o = child->GetObject();
        auto* rt = o.GetComponent<RectTransform>();
        if (!o.ActiveSelf() || !rt) continue;
        const Vec2 size = rt->RectSize();
        const Vec2 min(x, bottom + (innerHeight - size.y) * align.y);
        rt->Sync();  // take any pending move first, so this placement is the last word
        // min is the child's bottom-left corner, while anchoredPosition places its pivot relative
        // to the anchor reference: corner 40, width 100, pivot 0.5 and reference 0 give 90.
        rt->anchoredPosition = min + rt->pivot * size - rt->AnchorReference();
        rt->SyncSelf();
        x += size.x + spacing;
    }
    laidOut_ = true;
    laidTree_ = GetScene().TreeVersion();
    laidRect_ = self->LayoutVersion();
    laidSpacing_ = spacing;
    laidPadding_ = padding;
    laidAlignment_ = childAlignment;
    // Taken after the children were synced, so it holds the positions just written; an earlier
    // snapshot could differ at the next LateUpdate and force another layout.
    Note(laid_);
}

}  // namespace engine
