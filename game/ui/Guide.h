// Guide: the guidance marker. Every late step it reads the game as a player sees it (the level's
// LevelView: wallet, carts, what each facility says of itself, the upgrade prices, the portal;
// and where a way leads), asks GuidePlan for the next useful thing and shows it:
//   - a pulsing ring on the target, on the inner edge of its circle (the interaction area to
//     stand in, or the portal), so feet on the ring are in the area;
//   - an arrow at the player's feet pointing the way there (along the navigation mesh), hidden
//     once the target answers the player; when the player stands in an area that does not
//     answer (a crystal grown back under the player's feet), the arrow points out of it and back;
//   - in the upgrade panel, a ring around the purchase button worth pressing;
//   - on the first level, a hint line ("Trade your gems for coins at the ship"), kept away
//     while a panel is open over the screen;
//   - in every level, the level's own notes (LevelNotes: what this level brings in) on that
//     line while one is due, before the hint; turning the hints on again shows them again.
// From the second level on the marker is drawn pale and the hint line only shows notes; the
// stored setting "Hints" (settings screen, default on) switches it all off. It never moves the
// player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/PreferenceKeys.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelView.h"
#include "game/ui/GuidePlan.h"

namespace engine {
class Camera;
class Canvas;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace game {

class Facility;
class LevelNotes;

class Guide : public engine::Component {
  public:
    /// After the camera rig, before the world labels.
    static constexpr int kExecutionOrder = -450;
    /// Stored setting: 1 (or unset) shows the guidance, 0 hides it.
    static constexpr const char* kHintsKey = engine::PreferenceKeys::kHints;
    /// Seconds between two checks of which places a way leads to.
    static constexpr double kReachSeconds = 1.0;
    /// Seconds standing in an area that does not answer before the arrow points out of it.
    static constexpr double kStuckSeconds = 1.5;

    /// The world marker (GuideMarker template: children "Arrow" and "Ring").
    engine::TemplateRef marker;
    engine::Handle<engine::Text> hint;
    engine::Handle<engine::SceneObject> hintPanel;
    /// Ring drawn around a purchase button.
    engine::Handle<engine::RectTransform> buttonHint;
    /// How strongly the marker shows after the first level: 1 in its own colour, 0 in `pale`.
    /// (It stays opaque, so it never vanishes under the pads' see-through discs.)
    float fadedStrength = 0.4f;
    engine::Vec4 pale{0.97f, 0.92f, 0.86f, 1};

    template <class B>
    static void Reflect(B& b) {
        b.Field("marker", &Guide::marker);
        b.Field("hint", &Guide::hint);
        b.Field("hintPanel", &Guide::hintPanel);
        b.Field("buttonHint", &Guide::buttonHint);
        b.Field("fadedStrength", &Guide::fadedStrength);
        b.Field("pale", &Guide::pale);
    }

    /// The stored choice (on unless "Hints" is stored as something else than 1).
    static bool HintsOn();

    void Start() override;
    void LateUpdate() override;

    /// The marker's parts as shown (nullptr while hidden): what a player sees of the guidance.
    const engine::SceneObject* ShownArrow() const;
    const engine::SceneObject* ShownRing() const;
    const engine::RectTransform* ShownButtonHint() const;
    /// The outer radius of the target ring as drawn (its pulse only shrinks it); 0 while hidden.
    float ShownRingRadius() const { return ShownRing() ? ringRadius_ : 0; }
    /// The point the shown arrow points at (the next turn of the way, or the target).
    engine::Vec3 ArrowAim() const { return arrowAim_; }
    GuidePlan::Step Step() const { return step_; }
    /// Object path of the facility the marker points at ("" for the portal or nothing).
    std::string TargetPath() const;

  private:
    // Whether a way leads to one place of the level's view.
    struct Reach {
        engine::Handle<Facility> facility;
        bool reachable = true;
        bool answer = true;  // the latest check's, before it is taken
        // Where the latest check went, for the mesh and start below: the same again answers
        // the same without a path.
        bool checked = false;
        engine::Vec3 checkedTo{0};
    };
    void Read(const LevelView& view, double now, GuideState& s);
    void UpdateReach(engine::Scene& scene, const LevelView& view, const GuideState& s, double now);
    void Show(const LevelView& view, const GuideState& s, double now);
    void ShowButtonHint(const LevelView& view, bool want);
    engine::Vec3 Heading(engine::Scene& scene, const engine::Vec3& from, const engine::Vec3& to,
                         const engine::Vec3* entry, double now);
    void Tint(engine::SceneObject& part, const engine::Vec4& own, float strength);
    void HideAll();
    // A picture of a canvas drawn over the one `part` is on (the upgrade panel) covers it.
    bool Covered(const engine::SceneObject& part);

    engine::Handle<LevelNotes> notes_;
    bool hintsWereOff_ = false;  // the stored choice at the last look
    float hintHeight_ = -1;      // the hint panel's own height: one line
    // Pictures of the canvases drawn over this one's (the upgrade panel), found at the first need.
    std::vector<engine::Handle<engine::RectTransform>> above_;
    bool aboveFound_ = false;
    GuideState state_;  // reused from frame to frame, as are the next two
    engine::NavMeshPath path_;
    std::string hintShown_;

    engine::Handle<engine::SceneObject> markerObject_, arrow_, ring_;
    engine::Vec4 arrowColor_{1}, ringColor_{1};  // the marker's own colours
    float ringRadius_ = 0;                       // the target ring's outer radius
    engine::Vec3 arrowAim_{0};                   // where the arrow points
    // Per place of the view, in its order (realigned when it finds its places again); the
    // guidance takes only the places that came with the level (a placed money can is nothing to
    // guide to), and placeOf_ gives each one's place in the view.
    std::vector<Reach> reach_;
    uint64_t placesFound_ = ~uint64_t{0};
    std::vector<int> placeOf_;
    double reachAt_ = -1e9;
    int bridgesDone_ = 0;  // bridges finished at the last look
    bool portalReachable_ = true;
    // The mesh (by its builds) and the start of the latest reach check, and the portal's check.
    int reachBuilds_ = -1;
    engine::Vec3 reachFrom_{0};
    Reach portalCheck_;
    GuidePlan::Step step_ = GuidePlan::Step::None;
    engine::Handle<Facility> target_;
    int upgrade_ = -1;  // index of the upgrade worth buying
    // The way to the target.
    std::vector<engine::Vec3> corners_;
    engine::Handle<engine::Camera> camera_;
    engine::Vec3 plannedTo_{0};
    double plannedAt_ = -1e9;
    // Standing in an area that does not answer.
    double unansweredSince_ = -1;
    bool stepOut_ = false;
    double stepOutUntil_ = 0;
    engine::Vec3 stepOutTo_{0};
};

}  // namespace game
