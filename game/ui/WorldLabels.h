// WorldLabels: the facilities' prices, progress and rates as labels a person can read. The
// facilities write their own labels ("3/14" on the igloo, the ship's rate, ...) into texts that
// stand in the world; this component, on a full-screen element of the level's canvas, shows each
// of them as a pill on the screen, facing the viewer by construction and sized with the canvas.
// What a pill says (its caption, what is paid of what, where it stands) is what the facility's
// profile says (FacilityProfile); the game's kinds show:
//   - igloo, tent camp and brick bridge: caption, the icon of what they take, "paid/cost" and a
//     bar that fills as they are paid; board and simple bridges the same from their own
//     progress; a finished igloo reads "Upgrades";
//   - the cargo ship: gem icon, gems in, an arrow, coin icon, coins out;
//   - the player's carts-full label: gem icon and "Carts full".
// A facility's pill stands just beyond its own ring on the ground (the ring's far edge on the
// screen), so it reads as that ring's, whatever the height of the facility's own label; without a
// ring shown it stands over the label's world point. Every late step the pills are placed there,
// kept inside the screen, and moved a little (up, down, sideways; the player's own, and that of
// the ring the player stands on, beside the head) or, with no room, hidden, so that none overlaps
// another, the elements named in `avoid`, any button or toggle, a canvas drawn above this one (the
// upgrade panel), or what the player must see (ClearZones: the guidance target, the player, every
// facility's ring). Labels of things behind the camera or off the screen are hidden.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Resource.h"
#include "game/ui/ClearZones.h"

namespace engine {
class Camera;
class Canvas;
class Font;
}  // namespace engine

namespace game {

class Facility;
class IdleEngine;
class PlayerCTRL;

class WorldLabels : public engine::Component {
  public:
    /// After the camera rig, so the labels stand where the camera looks this frame.
    static constexpr int kExecutionOrder = -400;
    /// Canvas units around a label kept free of others.
    static constexpr float kGap = 8;

    /// One screen label (WorldLabel template).
    engine::TemplateRef labelPrefab;
    /// Screen elements the labels keep clear of (dashboard, toggles, hint...).
    std::vector<engine::Handle<engine::RectTransform>> avoid;

    template <class B>
    static void Reflect(B& b) {
        b.Field("labelPrefab", &WorldLabels::labelPrefab);
        b.Field("avoid", &WorldLabels::avoid);
    }

    void Start() override;
    void LateUpdate() override;

    /// A label wanting `want` (screen pixels), in priority order.
    struct Box {
        engine::Rect want;
        std::optional<engine::Rect> at;  ///< where it went; none: no room, hidden
        /// May stand beside its point, not only over it (the player's label beside the head).
        bool beside = false;
        /// The lowest it may stand (its bottom; a facility's: beyond its ring's far edge).
        float floor = -1e30f;
    };
    /// Places `boxes` in order inside `screen` (inset by `margin`), each at its wanted place or
    /// the nearest of a few places around it (a third of its width sideways, half heights up or
    /// down with `gap`, at most two heights, never under its `floor`; a box `beside` also a width
    /// and more sideways), clear of `blocked` and of the boxes placed before it; a box that finds
    /// no such place is left out.
    static void Arrange(std::vector<Box>& boxes, const std::vector<engine::Rect>& blocked,
                        const engine::Rect& screen, float margin, float gap);

    /// What a label shows now, for tests and the state summary.
    struct Shown {
        std::string owner;    ///< object path of the facility (or the player)
        std::string caption;  ///< e.g. "Igloo"
        std::string value;    ///< e.g. "3/14"; the ship's "2 -> 3"
        engine::Rect rect;    ///< screen pixels
    };
    std::vector<Shown> ShownLabels() const;
    /// Every label's world point and owner, shown or not (the scene-data check measures them).
    struct Anchor {
        std::string owner;
        engine::Vec3 point{0};
        engine::Vec3 area{0};  ///< where the owner's interaction area is
    };
    std::vector<Anchor> Anchors() const;
    /// Finds what to label (done before the first frame; exposed for checks on a scene that
    /// does not run).
    void Scan();

  private:
    // One thing labelled and its screen element.
    struct Label {
        engine::Handle<Facility> facility;            // none for the carts-full label
        engine::Handle<engine::Text> text, text2;     // the game's own texts, when it has them
        engine::Handle<engine::SceneObject> shownBy;  // shown only while this is (a holder)
        engine::Handle<engine::Transform> anchor;     // where it stands in the world
        engine::Vec3 lift{0};                         // added to the anchor's position
        std::string owner;
        engine::Handle<engine::SceneObject> ui;  // its instance of labelPrefab
        float fill = -1;                         // the bar as drawn, easing to the real one
        float depth = 0;                         // distance in front of the camera this frame
        bool onTarget = false;                   // its ring is the guidance target's
        // What its parts were last laid out for (texts, icons, the bar shown) and the width it
        // came to: the same again leaves the parts as they are, without measuring any text.
        engine::Handle<engine::SceneObject> laidOutUi;
        std::string laidCaption, laidValue, laidValue2;
        std::optional<Resource::Type> laidIcon, laidIcon2;
        bool laidArrow = false, laidBar = false;
        float laidWidth = 0;
        // Where its world point fell on the screen, for the view and point it was worked out
        // from: a still camera over a still anchor projects nothing again.
        uint64_t projectedView = 0;
        // Its bar and the bar's fill, found by name in `barsOf` (looked up again once gone).
        engine::Handle<engine::SceneObject> barsOf;
        engine::Handle<engine::RectTransform> bar, barFill;
        engine::Vec3 projectedFrom{0}, projected{0};
    };
    // What a label says this frame.
    struct Content {
        bool visible = false;
        std::string caption, value, value2;
        std::optional<Resource::Type> icon, icon2;
        bool arrow = false;
        float bar = -1;       // the fraction paid; none below 0
        bool active = false;  // being paid or used right now
    };
    Content Read(const Label& l) const;
    void Build(Label& l, const Content& c, float seconds);
    void CollectBlocked(const engine::Canvas& own);

    std::vector<Label> labels_;
    engine::Handle<IdleEngine> id_;
    engine::Handle<PlayerCTRL> player_;
    bool scanned_ = false;
    // Buttons and the pictures of canvases drawn above: they come with the level, looked up once.
    std::vector<engine::Handle<engine::RectTransform>> controls_, covers_;
    bool coversFound_ = false;
    engine::Handle<engine::Camera> camera_;
    CameraViews views_;
    std::shared_ptr<engine::Font> font_;
    // Reused from frame to frame.
    std::vector<Content> contents_;
    std::vector<size_t> order_;
    std::vector<engine::Vec3> points_;
    std::vector<std::optional<engine::Rect>> rings_;
    std::vector<Box> boxes_;
    std::vector<engine::Rect> blocked_;
    // The last arrangement and what it was made from.
    std::vector<Box> arranged_;
    std::vector<engine::Rect> arrangedBlocked_;
    engine::Rect arrangedScreen_;
    float arrangedScale_ = 0;
};

}  // namespace game
