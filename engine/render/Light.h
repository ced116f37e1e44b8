// Light: a directional light (the sun) shining along its object's forward axis. The renderer
// uses the first enabled one it finds for shading and shadows, plus a sky ambient.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

class Scene;

class Light : public Component {
  public:
    Vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    /// Light from the sky on every surface, as a fraction of white.
    float ambient = 0.45f;
    bool shadows = true;
    /// Darkness of a full shadow, 0 (none) .. 1 (black).
    float shadowStrength = 0.55f;

    template <class B>
    static void Reflect(B& b) {
        b.Field("color", &Light::color);
        b.Field("intensity", &Light::intensity);
        b.Field("ambient", &Light::ambient);
        b.Field("shadows", &Light::shadows);
        b.Field("shadowStrength", &Light::shadowStrength);
    }

    /// Unit vector the light travels along (its object's forward axis).
    Vec3 Direction() const;
    /// The scene's first enabled light on a shown object, or nullptr.
    static Light* Sun(const Scene& scene);
};

}  // namespace engine
