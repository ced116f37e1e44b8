// CameraRig: the object the main camera hangs under. It follows the player smoothly and frames
// the player and the head of its cart train at any window shape:
//   - it only moves itself (x and z; its height stays), never the camera's local placement, so
//     a facility's zoom (which tweens the camera's local position) and the portal's flight
//     (which tweens the camera's world placement while the player is hidden) keep working;
//   - on a window narrower than `referenceAspect` it widens the camera's field of view up to
//     `maxFieldOfView` and then scales itself up (which moves the camera back along its own
//     offset) so the view keeps the width it has at the reference shape; on a portrait window
//     it keeps only `portraitWidth` of that width (a phone held upright would otherwise show a
//     tiny player between much sky and much sea) and tilts itself down by `portraitPitch`,
//     turning the camera about the player, so the tall screen is filled with the ground;
//   - when the player or the first cart would fall outside the safe part of the screen it
//     scales itself up a little more (up to `maxDistanceScale`), and when the player still
//     would, it snaps to the player: the player never leaves the screen.
// It stands still while the player is hidden (arriving, leaving through the portal).
// Frames in which the shown player's centre falls outside the screen are counted, per rig and
// for the whole process (a run goes through several level scenes), for the state summary
// ("camera" key), which the tests read.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldRules.h"
#include "engine/data/Reflect.h"
#include "engine/render/Camera.h"

namespace game {

class PlayerCTRL;

class CameraRig : public engine::Component {
  public:
    /// Runs before the other late steps, so screen labels read where the camera is now.
    static constexpr int kExecutionOrder = -500;

    /// What the rig follows; none: the scene's player (whose first cart it frames as well).
    engine::Handle<engine::Transform> target;
    /// Seconds the follow takes to close most of the distance to the player.
    float smoothTime = 0.25f;
    /// The rig never trails the player by more than this (world units, horizontally).
    float maxLag = 2.0f;
    /// Window shape (width / height) the camera's placement and field of view are made for.
    float referenceAspect = 16.0f / 9.0f;
    /// Widest vertical field of view used on narrow windows, degrees.
    float maxFieldOfView = 72.0f;
    /// Largest scale of the rig (distance of the camera, as a multiple of its own offset).
    float maxDistanceScale = 2.0f;
    /// Share of the reference view's width kept on a 9:16 window (in between square and 9:16
    /// it goes from all of it to this).
    float portraitWidth = 0.62f;
    /// Degrees the rig tilts down on a 9:16 window (from none at square).
    float portraitPitch = 12.0f;
    /// How far the framing leans from the player toward the first cart (0..1).
    float trainWeight = 0.25f;
    /// Part of the screen (fraction of width, height) kept free on each side for framing.
    engine::Vec2 safeMargin{0.1f, 0.12f};

    template <class B>
    static void Reflect(B& b) {
        b.Field("target", &CameraRig::target);
        b.Field("smoothTime", &CameraRig::smoothTime);
        b.Field("maxLag", &CameraRig::maxLag);
        b.Field("referenceAspect", &CameraRig::referenceAspect);
        b.Field("maxFieldOfView", &CameraRig::maxFieldOfView);
        b.Field("maxDistanceScale", &CameraRig::maxDistanceScale);
        b.Field("portraitWidth", &CameraRig::portraitWidth);
        engine::FieldInRange(b, &CameraRig::portraitWidth, 0.1f, 1.0f);
        b.Field("portraitPitch", &CameraRig::portraitPitch);
        engine::FieldInRange(b, &CameraRig::portraitPitch, 0.0f, 45.0f);
        b.Field("trainWeight", &CameraRig::trainWeight);
        b.Field("safeMargin", &CameraRig::safeMargin);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    /// The camera under the rig, or nullptr.
    engine::Camera* GetCamera() const { return camera_.Get(); }
    /// Vertical field of view, rig scale and tilt that keep the reference view's width (or
    /// the share of it a portrait window keeps) on a window of `aspect` (width / height),
    /// given the camera's own field of view.
    struct Fit {
        float fieldOfView = 60;
        float scale = 1;
        float pitch = 0;  ///< degrees the rig tilts down
    };
    Fit FitFor(float aspect) const;

    /// Frames in which the shown player was checked, and those in which its centre was outside
    /// the screen.
    int64_t FramesChecked() const { return framesChecked_; }
    int64_t FramesOutside() const { return framesOutside_; }
    /// The same over every rig of the run (kept in the context in use), and the unscaled time of
    /// the first frame outside (negative when none was).
    struct Tally {
        int64_t checked = 0;
        int64_t outside = 0;
        double firstOutside = -1;
    };
    static const Tally& ProcessTally();
    static void ResetForTests();

  private:
    // The player's transform when the player is shown, else nullptr.
    engine::Transform* ShownPlayer() const;
    engine::Vec3 Focus(const engine::Transform& player) const;
    engine::Transform* HeadCart() const;
    bool InSafeArea(const engine::Camera& cam, const engine::Vec3& point) const;
    void Place(const engine::Vec3& focus, float scale, float pitch);
    void CountFrame(const engine::Camera& cam, const engine::Transform& player);

    engine::Handle<engine::Camera> camera_;
    engine::Handle<PlayerCTRL> player_;
    float baseFieldOfView_ = 60;
    float rigY_ = 0;
    float framing_ = 1;  // extra scale the framing asked for, eased
    bool placed_ = false;
    int64_t framesChecked_ = 0;
    int64_t framesOutside_ = 0;
};

}  // namespace game
