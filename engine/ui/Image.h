// Image: a UI picture (a sprite, or a plain rectangle without one) tinted by its colour.
#pragma once

#include "engine/data/Assets.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    /// The picture; none draws a plain rectangle in `color`.
    AssetRef<Sprite> sprite;

    template <class B>
    static void Reflect(B& b) {
        b.Field("sprite", &Image::sprite);
        b.Field("color", &Graphic::color);
        b.Method("SetAlpha", &Graphic::SetAlpha);
    }
};

}  // namespace engine
