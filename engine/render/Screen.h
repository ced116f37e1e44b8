// Screen: the size of the screen (window or headless frame) in pixels, kept in the context in
// use. The front end sets it on start and on every resize; cameras and canvases read it. Beside
// the size: how many pixels make a point (a CSS pixel in a browser, a window unit on the
// desktop), which is what a finger's size is measured in, and the insets along the edges that a
// phone's notch, rounded corners or home bar keep from being seen or touched.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Context.h"

namespace engine {

/// Insets along each edge of the screen, in pixels, that are covered or cannot be touched.
struct ScreenInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int Width() { return state_->width; }
    static int Height() { return state_->height; }
    /// Width and height as a vector.
    static Vec2 Size() {
        const State& s = *state_;
        return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    /// Sets the size; a size that is not positive is refused with one error line.
    static void SetSize(int width, int height);
    /// Pixels per point (1 unless the front end says otherwise: a phone's browser gives 2 or 3).
    static float PointScale() { return state_->pointScale; }
    /// Sets the pixels per point; a value that is not positive and finite keeps 1.
    static void SetPointScale(float pixelsPerPoint);

    using Insets = ScreenInsets;
    static const Insets& SafeInsets() { return state_->insets; }
    /// Sets the insets; each is kept within 0 and half the screen's side it lies along.
    static void SetSafeInsets(const Insets& insets);

    /// Back to 1280 x 720, one pixel a point, no insets.
    static void ResetForTests();

  private:
    struct State {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        float pointScale = 1;
        Insets insets;
    };
    static constinit inline ContextSlot<State> state_{"engine/render Screen",
                                                      Context::Order::Engine};
    static const bool listed_;
};

}  // namespace engine
