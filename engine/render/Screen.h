// Screen: the process-wide size of the screen (window or headless frame) in pixels. The front
// end sets it on start and on every resize; cameras and canvases read it.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Width and height as a vector.
    static Vec2 Size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// Sets the size; a size that is not positive is refused with one error line.
    static void SetSize(int width, int height);
    /// Back to 1280 x 720.
    static void ResetForTests();

  private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace engine
