// Tween: starting tweens of position, rotation, scale, alpha and size. A tween runs on its
// target's scene (its TweenManager system), with scaled time, once per frame after the timed
// sequences:
//   - it starts moving in the frame after the one it was created in, reading its start value
//     then (so a zero-length tween lands at the next frame, not at once);
//   - it eases out quadratically unless SetEase says otherwise;
//   - its last step sets the exact end value, then its OnComplete callback runs once;
//   - it dies, untouched and without completing, when its target is destroyed, and with its
//     scene.
// Several tweens on one value all run; the one created last writes last.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;
class Graphic;
class RectTransform;
class Component;

class Tween {
  public:
    /// Moves the world position to `worldTo` (for a UI element: screen pixels).
    static TweenHandle Move(Transform& target, Vec3 worldTo, float seconds);
    /// Moves the local position to `localTo`.
    static TweenHandle LocalMove(Transform& target, Vec3 localTo, float seconds);
    /// Turns the world rotation to `eulerTo` degrees the shortest way round.
    static TweenHandle Rotate(Transform& target, Vec3 eulerTo, float seconds);
    /// Turns the local rotation to `eulerTo` degrees the shortest way round.
    static TweenHandle LocalRotate(Transform& target, Vec3 eulerTo, float seconds);
    /// Scales the local scale to `localScaleTo`.
    static TweenHandle Scale(Transform& target, Vec3 localScaleTo, float seconds);
    /// Fades the colour alpha of an image or text to `alphaTo`.
    static TweenHandle Fade(Graphic& target, float alphaTo, float seconds);
    /// Changes a UI element's sizeDelta to `sizeTo`.
    static TweenHandle Size(RectTransform& target, Vec2 sizeTo, float seconds);
    /// Kills every tween playing on `target` (no completion calls); returns how many.
    static int Kill(const Component& target);
};

}  // namespace engine
