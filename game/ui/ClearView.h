// ClearView: keeps the player in sight. Put on the object that holds a level's scenery (trees,
// rocks, seracs, huts): every late step, after the camera rig has placed the camera, each of its
// renderers whose box stands between the main camera and the player (feet, middle or head) is
// faded to `fadedAlpha` of its own opacity, and brought back once the view is clear. A forest
// in front of the camera then no longer hides the player. Only the tint's alpha is touched, so
// the scene data's colours come back as they were.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldRules.h"
#include "engine/data/Reflect.h"

namespace engine {
class Camera;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class PlayerCTRL;

class ClearView : public engine::Component {
  public:
    /// After the camera rig (-500), before the guide and the labels.
    static constexpr int kExecutionOrder = -490;

    /// What is kept in sight; none: the scene's player.
    engine::Handle<engine::Transform> target;
    /// Opacity of something in the way, as a share of its own.
    float fadedAlpha = 0.2f;
    /// Seconds to fade out or back in.
    float fadeSeconds = 0.2f;

    template <class B>
    static void Reflect(B& b) {
        b.Field("target", &ClearView::target);
        b.Field("fadedAlpha", &ClearView::fadedAlpha);
        engine::FieldInRange(b, &ClearView::fadedAlpha, 0.0f, 1.0f);
        b.Field("fadeSeconds", &ClearView::fadeSeconds);
        engine::FieldAtLeast(b, &ClearView::fadeSeconds, 0.0f);
    }

    void Start() override;
    void LateUpdate() override;

    /// Whether the box from `lo` to `hi` crosses the segment from `a` to `b`.
    static bool SegmentCrossesBox(const engine::Vec3& a, const engine::Vec3& b,
                                  const engine::Vec3& lo, const engine::Vec3& hi);
    /// How many of the renderers are faded (partly or wholly) now.
    int Faded() const;

  private:
    struct Part {
        engine::Handle<engine::MeshRenderer> renderer;
        float alpha = 1;  // its own opacity, from the scene data
        float fade = 0;   // 0 shown as it is .. 1 faded
        // The last look: the box and sight line it was made for, and what it found. The same
        // box, eye and feet again give the same answer without testing the lines.
        bool looked = false, inWay = false;
        struct Look {
            engine::Vec3 lo{0}, hi{0}, eye{0}, feet{0};
        } look;
    };
    std::vector<Part> parts_;
    engine::Handle<PlayerCTRL> player_;
    engine::Handle<engine::Camera> camera_;
};

}  // namespace game
