// FacilityArea: what the facilities share about their interaction areas, and two small helpers
// (restyling a finished facility's circle, playing one clip of the scene's sound holder).
//
// An area is drawn as a circle on the ground (its pad's "Ring" child, and the pad's disc that a
// finished igloo or camp switches to) and it acts through its trigger, on what of the player its
// contact triggers take (the feet). What the screen shows is where the game acts, so the two
// must be one circle: Drawn and Acting measure them, `frostmine validate` compares them
// (kAgreement), and the guidance sizes its ring by Drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "game/ambient/AudioHolder.h"

namespace game {

class Facility;

class FacilityArea {
  public:
    /// Most the circle an area acts in may differ from the one drawn for it (centres apart
    /// plus radii apart, world units).
    static constexpr float kAgreement = 0.2f;
    /// The radius the guidance assumes for an area that draws no circle.
    static constexpr float kDefaultRadius = 1.5f;

    /// A circle on the ground, seen from above: `radius` is the nearest its edge comes to the
    /// centre and `farthest` the farthest (the same for a true circle; a square's corners
    /// lie farther than its sides).
    struct Circle {
        engine::Vec3 centre{0};
        float radius = 0;
        float farthest = 0;
    };
    /// One circle drawn for an area, and the object that draws it.
    struct Drawing {
        const engine::SceneObject* object = nullptr;
        Circle circle;
    };

    /// The circles drawn for `area`: the outline of its pad's disc (its own mesh) and of its
    /// "Ring" child, each from its mesh's extent under its object's placement, shown or not.
    static std::vector<Drawing> Drawn(const engine::SceneObject& area);
    /// Where `area`'s trigger takes `player` standing on the ground: the section of its
    /// trigger collider at the height of the player's parts it accepts (the layers its contact
    /// triggers name), widened by how far those parts reach out from the player's feet. False,
    /// with the reason in `why`, when the area has no trigger, its triggers accept no part of
    /// the player, or the section at that height is empty.
    static bool Acting(const engine::SceneObject& area, const engine::SceneObject& player,
                       Circle& out, std::string& why);
    /// The radius of the ring drawn for `f`'s area (kDefaultRadius when it draws none).
    static float RingRadius(const Facility& f);

    /// Enables the circle's renderer and hides every direct child (its decorations).
    static void SwitchCircle(engine::SceneObject* circle);
    /// One-shot of clip `s` through the holder's source; nothing when any part is missing.
    static void PlaySound(AudioHolder* holder, AudioHolder::SFX s);
};

}  // namespace game
