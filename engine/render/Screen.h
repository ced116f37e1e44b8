// Screen: the size of the screen (window or headless frame) in pixels, kept in the context in
// use. The front end sets it on start and on every resize; cameras and canvases read it.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Context.h"

namespace engine {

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
    /// Back to 1280 x 720.
    static void ResetForTests();

  private:
    struct State {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
    };
    static constinit inline ContextSlot<State> state_{"engine/render Screen",
                                                      Context::Order::Engine};
    static const bool listed_;
};

}  // namespace engine
