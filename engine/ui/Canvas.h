// Canvas: the root of a screen-space UI. A root canvas (no canvas above it) covers the whole
// screen and scales with it: it places its object's transform at the screen centre with the
// scale factor, so the world position of every UI element below is in screen pixels (origin
// bottom left) and sizes are in canvas units (pixels at the reference resolution).
// A canvas under another canvas is laid out like any other element; with overrideSorting it
// draws (and takes clicks) in its own sortingOrder among the root canvases, so a menu inside
// one canvas can stand above another canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;
class Transform;

class Canvas : public Component {
  public:
    /// Screen size the UI is designed for, in pixels.
    Vec2 referenceResolution{1920, 1080};
    /// 0 scales with the screen width, 1 with its height, in between a blend of both.
    float matchWidthOrHeight = 0.5f;
    /// Root canvases draw in ascending order (ties: hierarchy order); higher ones get clicks first.
    int sortingOrder = 0;
    /// A nested canvas draws in its own sortingOrder instead of in its place in its parent's.
    bool overrideSorting = false;

    template <class B>
    static void Reflect(B& b) {
        b.Field("referenceResolution", &Canvas::referenceResolution);
        b.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        b.Field("sortingOrder", &Canvas::sortingOrder);
        b.Field("overrideSorting", &Canvas::overrideSorting);
    }

    /// No canvas on any object above this one.
    bool IsRootCanvas() const;
    /// Draws as a layer of its own: a root canvas, or a nested one with overrideSorting.
    bool IsDrawLayer() const { return IsRootCanvas() || overrideSorting; }
    /// Screen pixels per canvas unit (from engine::Screen and the reference resolution).
    float ScaleFactor() const;
    /// Size in canvas units: the screen size divided by the scale factor.
    Vec2 Size() const;
    /// The screen rectangle of a root canvas: the whole screen.
    Rect ScreenRect() const;
    /// Places a root canvas's transform (screen centre, no rotation, scale factor). Cheap; the
    /// UI calls it whenever it measures, so a screen resize shows at once.
    void SyncTransform();
    /// SyncTransform, then brings every shown RectTransform below up to date, parents first.
    /// The shown elements are listed once and walked again only when the tree changes.
    void SyncTree();

    void Awake() override { SyncTransform(); }
    void OnEnable() override { SyncTransform(); }
    void LateUpdate() override { SyncTree(); }

  private:
    mutable bool warnedBadReference_ = false;
    mutable uint64_t rootTree_ = ~uint64_t{0};  // the tree version root_ was worked out at
    mutable bool root_ = true;
    // The shown RectTransforms below, parents first, as of the scene's tree version below.
    std::vector<RectTransform*> shown_;
    uint64_t shownTree_ = ~uint64_t{0};
    // ScaleFactor's last answer and what it was worked out from.
    mutable Vec3 factorInputs_{-1};
    mutable Vec2 factorScreen_{-1};
    mutable float factor_ = 1;
    // What SyncTransform wrote under a parent object, and from what (the parent is compared by
    // address together with its WorldVersion only, never followed).
    struct Placed {
        const Transform* parent = nullptr;
        uint32_t parentVersion = 0;
        Vec3 centre{-1};
        float factor = 0;
        Vec3 local{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{0};
    };
    Placed placed_;
};

}  // namespace engine
