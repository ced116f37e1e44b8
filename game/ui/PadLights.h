// PadLights: a facility's pad (its interaction circle and what stands on it) lights up while the
// facility answers the player standing there: taking gems or coins, trading, mining, or showing
// the upgrade panel. The pad's renderers glow warmer and pulse; they go back to their own
// colours when the player leaves. Only colours are touched (a finished igloo or camp shows its
// circle's renderer itself).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class Facility;

class PadLights : public engine::Component {
  public:
    /// The colour lit pads glow toward.
    engine::Vec4 glow{1.0f, 0.92f, 0.45f, 1};
    /// Seconds to light up or go dark.
    float fadeSeconds = 0.2f;

    template <class B>
    static void Reflect(B& b) {
        b.Field("glow", &PadLights::glow);
        b.Field("fadeSeconds", &PadLights::fadeSeconds);
    }

    void Start() override;
    void LateUpdate() override;
    /// How lit the pad of `f` is now, 0..1 (0 for a facility without a pad).
    float LightOf(const Facility& f) const;

  private:
    struct Pad {
        engine::Handle<Facility> facility;
        std::vector<std::pair<engine::Handle<engine::MeshRenderer>, engine::Vec4>> renderers;
        float light = 0;
    };
    std::vector<Pad> pads_;
};

}  // namespace game
