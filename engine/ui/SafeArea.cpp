#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/data/RegisterComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

FM_REGISTER_COMPONENT_ORDER(SafeArea, SafeArea::kExecutionOrder);

void SafeArea::Awake() {
    Apply();
}

void SafeArea::Apply() {
    auto* rt = GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!rt || !canvas) return;
    if (!captured_ || rt->anchoredPosition != applied_) {
        // First time, or placed anew by someone else: that is the design to inset from.
        if (captured_)
            baseAnchored_ += rt->anchoredPosition - applied_;
        else
            baseAnchored_ = rt->anchoredPosition;
        if (!captured_) baseSize_ = rt->sizeDelta;
        captured_ = true;
        factor_ = 0;
    }
    const Screen::Insets& in = Screen::SafeInsets();
    const float f = canvas->ScaleFactor();
    const float points = Screen::PointScale();
    if (in == insets_ && f == factor_ && points == pointScale_) return;
    insets_ = in;
    factor_ = f;
    pointScale_ = points;
    // A finger's size first, grown about the pivot (where anchoredPosition puts it stays).
    Vec2 design = baseSize_;
    const float least = minPoints * points / f;
    for (int a = 0; a < 2; ++a)
        if (rt->anchorMin[a] == rt->anchorMax[a]) design[a] = std::max(design[a], least);
    // Each edge's move in canvas units: the element's low edge and high edge on each axis.
    auto moves = [](float anchorMin, float anchorMax, float low, float high) {
        Vec2 m(0);  // x: the low edge, y: the high edge
        if (anchorMin <= 0)
            m.x = low;
        else if (anchorMin >= 1)
            m.x = -high;
        if (anchorMax >= 1)
            m.y = -high;
        else if (anchorMax <= 0)
            m.y = low;
        return m;
    };
    const Vec2 mx = moves(rt->anchorMin.x, rt->anchorMax.x, in.left / f, in.right / f);
    const Vec2 my = moves(rt->anchorMin.y, rt->anchorMax.y, in.bottom / f, in.top / f);
    // Edges relative to the anchors: low = anchored - pivot * size, high = low + size.
    const Vec2 size(design.x + mx.y - mx.x, design.y + my.y - my.x);
    const Vec2 low(baseAnchored_.x - rt->pivot.x * design.x + mx.x,
                   baseAnchored_.y - rt->pivot.y * design.y + my.x);
    rt->sizeDelta = size;
    rt->anchoredPosition = low + rt->pivot * size;
    applied_ = rt->anchoredPosition;
}

}  // namespace engine
