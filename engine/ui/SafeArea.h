// SafeArea: keeps a UI element clear of the screen's unsafe edges (a phone's notch, rounded
// corners, home bar: Screen::SafeInsets). Each edge of the element that is anchored to an edge
// of its parent moves in by that screen edge's inset: an element pinned to the top right moves
// left and down, one stretched over the parent shrinks on every side, a centred one stays. The
// designed placement is kept and the insets applied to it afresh before every layout, so a
// turned phone (new insets) moves it back. With `minPoints` a control pinned at a point is also
// kept at least that many points (Screen::PointScale) wide and high, grown about its pivot: on
// a phone's dense screen a canvas unit is small, a finger is not.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace engine {

class RectTransform;

class SafeArea : public Component {
  public:
    /// Before the canvases lay out and before anything measures the screen's elements.
    static constexpr int kExecutionOrder = -600;

    /// The least width and height in points of an element pinned at a point (0: as designed).
    float minPoints = 0;

    template <class B>
    static void Reflect(B& b) {
        b.Field("minPoints", &SafeArea::minPoints);
    }

    void Awake() override;
    void LateUpdate() override { Apply(); }
    /// Places the element for the insets now (the layout does it every frame).
    void Apply();

  private:
    bool captured_ = false;
    Vec2 baseAnchored_{0};
    Vec2 baseSize_{0};
    Vec2 applied_{0};  // the anchored position last written, to notice a move by someone else
    Screen::Insets insets_{};
    float factor_ = 0;
    float pointScale_ = 0;
};

}  // namespace engine
