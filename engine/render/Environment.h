// Environment: the look of a scene's surroundings, as scene data a level's theme fills: the sky
// gradient, the fog, the light bounced off the ground, the colours a terrain takes below the snow
// line and on steep slopes, and the weather and night sky (falling snow, stars, an aurora). The
// renderer takes the scene's first enabled one; a scene without one gets the defaults below (a
// clear winter day). Plain data: no frame steps.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

class Scene;

/// The values, apart from the component (a renderer without an Environment uses these defaults).
struct EnvironmentLook {
    /// Sky straight up and at the horizon (the gradient between them is the sky).
    Vec4 zenith{0.33f, 0.58f, 0.88f, 1};
    Vec4 horizon{0.83f, 0.91f, 0.98f, 1};
    /// Light thrown back up by the ground, lighting surfaces that face down.
    Vec4 groundBounce{0.62f, 0.68f, 0.78f, 1};
    /// Distant things fade into this colour from fogStart to fogEnd (world units from the camera).
    Vec4 fogColor{0.83f, 0.91f, 0.98f, 1};
    float fogStart = 45;
    float fogEnd = 220;
    /// Terrain colours: wet ground at the waterline, the sea bed below it, and rock on slopes
    /// steeper than cliffSlope (degrees).
    Vec4 shoreColor{0.72f, 0.80f, 0.86f, 1};
    Vec4 seabedColor{0.42f, 0.55f, 0.66f, 1};
    Vec4 cliffColor{0.55f, 0.58f, 0.64f, 1};
    float cliffSlope = 38;
    /// How bright the sun's glow is in the sky (0 hides it, e.g. under clouds or at night).
    float sunGlow = 1;
    /// Flakes of snow falling round the camera (0: no snowfall).
    int snowfall = 0;
    /// Stars in the sky, 0 (none) .. 1 (a clear night).
    float stars = 0;
    /// Strength of the aurora's curtains, 0 .. 1, and their two colours (lower and upper edge).
    float aurora = 0;
    Vec4 auroraLow{0.25f, 1.0f, 0.55f, 1};
    Vec4 auroraHigh{0.55f, 0.30f, 1.0f, 1};
};

class Environment : public Component, public EnvironmentLook {
  public:
    template <class B>
    static void Reflect(B& b) {
        b.Field("zenith", &Environment::zenith);
        b.Field("horizon", &Environment::horizon);
        b.Field("groundBounce", &Environment::groundBounce);
        b.Field("fogColor", &Environment::fogColor);
        b.Field("fogStart", &Environment::fogStart);
        b.Field("fogEnd", &Environment::fogEnd);
        b.Field("shoreColor", &Environment::shoreColor);
        b.Field("seabedColor", &Environment::seabedColor);
        b.Field("cliffColor", &Environment::cliffColor);
        b.Field("cliffSlope", &Environment::cliffSlope);
        FieldInRange(b, &Environment::cliffSlope, 1.0f, 90.0f);
        b.Field("sunGlow", &Environment::sunGlow);
        FieldInRange(b, &Environment::sunGlow, 0.0f, 1.0f);
        b.Field("snowfall", &Environment::snowfall);
        FieldInRange(b, &Environment::snowfall, 0, 20000);
        b.Field("stars", &Environment::stars);
        FieldInRange(b, &Environment::stars, 0.0f, 1.0f);
        b.Field("aurora", &Environment::aurora);
        FieldInRange(b, &Environment::aurora, 0.0f, 1.0f);
        b.Field("auroraLow", &Environment::auroraLow);
        b.Field("auroraHigh", &Environment::auroraHigh);
    }

    bool ReceivesFrameSteps() const override { return false; }
    /// Refuses fog that ends before it starts.
    void Validate(std::vector<std::string>& errors) const override;

    /// The scene's first enabled environment on a shown object, or nullptr.
    static const Environment* Of(const Scene& scene);
};

}  // namespace engine
