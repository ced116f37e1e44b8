// ClearZones: what the player must always see of the world, as rectangles on the screen (pixels,
// origin bottom left): the guidance target (the ring on the ground, or the ring round a purchase
// button), the player's body, and the ring of every facility. The world labels, the notices and
// the elements that move aside (MovesAside: the hint line, a placing button, the banner) keep
// clear of them, and the level checks measure what covers them against the same rectangles.
// A scene system read once a frame, at the first ask after the guide has placed its marker (the
// late steps of the screen all come after the guide's); a still camera over a still ring works
// nothing out again.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Bounds.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

/// Numbers the views a camera shows: the number moves whenever what its projection is worked out
/// from moves (place, turn, field of view, pixels), so a still camera over a still point need
/// not project it again.
class CameraViews {
  public:
    /// The number of the view `cam` shows now (never 0).
    uint64_t Of(const engine::Camera& cam);

  private:
    struct View {
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
        float fieldOfView = 0;
        int width = 0, height = 0;
        bool operator==(const View&) const = default;
    };
    View view_;
    uint64_t version_ = 0;
};

class Facility;
class Guide;
class PlayerCTRL;

class ClearZones : public engine::SceneSystem {
  public:
    /// One facility's ring on the ground.
    struct Ring {
        engine::Handle<Facility> facility;
        std::optional<engine::Rect> rect;  ///< none while hidden, behind the camera or gone
        // What it was worked out from.
        std::vector<engine::Handle<engine::MeshRenderer>> renderers;
        engine::Bounds from;
        uint64_t view = 0;
    };

    explicit ClearZones(engine::Scene& scene) : scene_(scene) {}

    /// The zones of `scene` this frame (worked out now when they were not yet this frame).
    static const ClearZones& Read(engine::Scene& scene);

    /// How much wider than its mesh the guidance ring is drawn at the top of its pulse.
    static constexpr float kTargetPulse = 1.12f;

    /// The ring on the guidance target at its widest (it pulses up to kTargetPulse).
    std::optional<engine::Rect> target;
    /// The ring round the purchase button the guidance marks.
    std::optional<engine::Rect> button;
    /// The player's body (its controller's capsule, head to feet).
    std::optional<engine::Rect> player;
    /// Every facility of the level's view, in its order.
    std::vector<Ring> rings;

    /// The ring of `f` this frame, or none.
    std::optional<engine::Rect> RingOf(const Facility* f) const;
    /// Appends the target, the button ring, the player and every ring to `out`.
    void AppendAll(std::vector<engine::Rect>& out) const;

    /// The screen rectangle a world box covers, when all of it lies in front of the camera.
    static std::optional<engine::Rect> OnScreen(const engine::Camera& cam, const engine::Bounds& b);
    /// The world box of the player's body: its character controller's capsule (or a man's size).
    static engine::Bounds BodyOf(const PlayerCTRL& player);
    static bool Overlap(const engine::Rect& a, const engine::Rect& b);

  private:
    void Refind();
    void ReadValues();

    engine::Scene& scene_;
    uint64_t readFrame_ = ~uint64_t{0};
    uint64_t placesFound_ = ~uint64_t{0};
    engine::Handle<Guide> guide_;
    engine::Handle<PlayerCTRL> player_;
    engine::Handle<engine::Camera> camera_;
    CameraViews views_;
    engine::Bounds bodyFrom_, targetFrom_;
    uint64_t bodyView_ = 0, targetView_ = 0;
    std::optional<engine::Rect> body_, widest_;
};

}  // namespace game
