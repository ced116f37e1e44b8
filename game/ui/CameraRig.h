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
//   - it looks ahead: the framing leads the player along its way (`lookAhead` at a full walk,
//     more, `lookAheadTowardCamera`, when the player walks toward the camera, where the screen
//     shows least), easing in and out so the view never jerks;
//   - on a portrait window it moves back toward the camera, at most `portraitShift`, where the
//     top of the screen would otherwise show open sea (more than `portraitSea` of it): beyond an
//     island's far coast the tall screen keeps the land in view;
//   - when the player or the first cart would fall outside the safe part of the screen it
//     scales itself up a little more (up to `maxDistanceScale`), and when the player still
//     would, it snaps to the player: the player never leaves the screen.
// Nothing else moves it: the facilities leave the camera where it is, so the framing stays
// steady from one place to the next.
// It stands still while the player is hidden (arriving, leaving through the portal).
// Frames in which the shown player's centre falls outside the screen are counted, per rig and
// for the whole process (a run goes through several level scenes), for the state summary
// ("camera" key), which the tests read.
#pragma once

#include <array>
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
    float portraitWidth = 0.5f;
    /// Degrees the rig tilts down on a 9:16 window (from none at square).
    float portraitPitch = 30.0f;
    /// Most of a 9:16 screen's height, from the top, that may show only sea (none kept at
    /// square and wider).
    float portraitSea = 0.2f;
    /// Farthest the framing moves back toward the camera to keep land at the top (world units).
    float portraitShift = 14.0f;
    /// How far ahead of a player walking at full speed the view stands, walking away from the
    /// camera or across the screen, and toward it (world units).
    float lookAhead = 2.5f;
    float lookAheadTowardCamera = 5.0f;
    /// How fast the lead follows the way the player walks (share of the way per second).
    float leadEase = 1.6f;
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
        b.Field("portraitSea", &CameraRig::portraitSea);
        engine::FieldInRange(b, &CameraRig::portraitSea, 0.0f, 1.0f);
        b.Field("portraitShift", &CameraRig::portraitShift);
        engine::FieldInRange(b, &CameraRig::portraitShift, 0.0f, 50.0f);
        b.Field("lookAhead", &CameraRig::lookAhead);
        engine::FieldInRange(b, &CameraRig::lookAhead, 0.0f, 20.0f);
        b.Field("lookAheadTowardCamera", &CameraRig::lookAheadTowardCamera);
        engine::FieldInRange(b, &CameraRig::lookAheadTowardCamera, 0.0f, 20.0f);
        b.Field("leadEase", &CameraRig::leadEase);
        engine::FieldInRange(b, &CameraRig::leadEase, 0.0f, 100.0f);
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

    /// How far the framing's aim leads the player now (the lead the view shows, plus what the
    /// smoothed follow trails by), and how far it stands back for the land (world units, seen
    /// from above).
    engine::Vec3 Lead() const { return lead_; }
    float LandShift() const { return landShift_; }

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
    // The camera's forward direction seen from above (unit length).
    engine::Vec3 FlatForward(const engine::Camera& cam) const;
    // Eases the lead toward the way the player walked since the last frame.
    void FollowLead(const engine::Camera& cam, const engine::Vec3& at, float dt);
    // How far back toward the camera the framing at `focus` must stand for the screen's top
    // to show land (0 on a window not upright enough, or over land already), within what keeps
    // `body` in the safe part of the screen.
    float LandWanted(engine::Camera& cam, const engine::Vec3& focus, const Fit& fit,
                     const engine::Vec3& body);
    // The level's ground is land (not sea bed or beach under water) at (x, z).
    bool IsLand(float x, float z) const;

    engine::Handle<engine::Camera> camera_;
    engine::Handle<PlayerCTRL> player_;
    float baseFieldOfView_ = 60;
    float rigY_ = 0;
    float framing_ = 1;  // extra scale the framing asked for, eased
    bool placed_ = false;
    engine::Vec3 lead_{0};
    float landShift_ = 0;
    engine::Vec3 lastAt_{0};  // the player's place in the last frame it was shown
    bool hasLast_ = false;
    // Where the rows of the screen's middle column meet the ground (scratch of LandWanted).
    static constexpr int kLandRows = 32;
    struct RowGround {
        engine::Vec3 at{0};
        bool hit = false;
    };
    std::array<RowGround, kLandRows> rowGround_{};
    int64_t framesChecked_ = 0;
    int64_t framesOutside_ = 0;
};

}  // namespace game
