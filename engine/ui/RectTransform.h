// RectTransform: the layout of a UI element, beside its object's Transform. The anchors are
// fractions of the parent's rectangle, the pivot a fraction of this one; anchoredPosition puts
// the pivot relative to the anchors, sizeDelta adds to the anchors' span (all in canvas units).
//
// The object's Transform mirrors the layout (local position = anchor point + anchoredPosition),
// so a UI element can be moved and tweened like any object, in screen pixels under a root
// canvas. Sync() reconciles the two: a new anchoredPosition wins; else a move of the Transform
// (or a new parent) is taken into anchoredPosition; else the Transform follows the layout (the
// parent may have been resized). ScreenRect() syncs first, so it always measures the truth.
// Rotation is not taken into account when measuring. A sync does the work only when something it
// reads changed since the last: the layout fields, the Transform's local position, the parent's
// rectangle (LayoutVersion) or the canvas size, or the tree (Scene::TreeVersion); otherwise it
// is a few compares.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Scene;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    template <class B>
    static void Reflect(B& b) {
        b.Field("anchorMin", &RectTransform::anchorMin);
        b.Field("anchorMax", &RectTransform::anchorMax);
        b.Field("pivot", &RectTransform::pivot);
        b.Field("anchoredPosition", &RectTransform::anchoredPosition);
        b.Field("sizeDelta", &RectTransform::sizeDelta);
    }

    /// The on-screen rectangle in pixels, origin bottom left (syncs this element and its parents
    /// first). An element on no canvas measures its world position as pixels.
    Rect ScreenRect() const;
    /// Width and height in canvas units: the parent's size times the anchor span, plus sizeDelta.
    Vec2 RectSize() const;
    /// The rectangle in this element's own local space (relative to the pivot), canvas units.
    Rect LocalRect() const;
    /// Where anchoredPosition (0, 0) puts the pivot, in the parent's local space.
    Vec2 AnchorReference() const;
    /// The nearest canvas on this object or above, or nullptr.
    Canvas* GetCanvas() const;

    /// Brings the parents, then this element, up to date (see the header comment).
    void Sync();
    /// Sync of this element alone, for walks that already synced the parents.
    void SyncSelf();
    /// Moves whenever a sync finds this element's own rectangle (LocalRect) changed: a layout
    /// over its children (theirs depend on it) compares it to know whether to look again.
    uint64_t LayoutVersion() const { return layoutVersion_; }

    void Awake() override { Sync(); }

    /// While a layout pass is open (a canvas bringing its tree up to date, when no size can
    /// change), each element's LocalRect is worked out once, not once per element below it.
    class LayoutPass {
      public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;
    };

  private:
    struct Span {
        Vec2 min{0};
        Vec2 size{0};
    };
    Span ParentSpan() const;
    Canvas* DrivingCanvas() const;  // a root canvas on this object drives this rect
    // What the tree says of this element, asked by every measure: kept while the scene's tree
    // version stands (any component added or deleted, object shown, hidden or re-parented
    // moves it, so none of these can go stale meanwhile).
    struct Links {
        const Scene* scene = nullptr;  // its scene, which never changes
        uint64_t tree = ~uint64_t{0};
        Canvas* driving = nullptr;            // a root canvas on this object
        RectTransform* parentRect = nullptr;  // the parent's layout, when it has one
        Canvas* parentCanvas = nullptr;       // else the parent's canvas, when it has one
    };
    const Links& Linked() const;
    // The layout fields as the last sync read them, in one block to compare.
    struct Fields {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool operator==(const Fields&) const = default;
    };
    Fields CurrentFields() const {
        return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    }
    // What the parent's rectangle was at a sync: its LayoutVersion, or the size of the canvas
    // or screen it spans.
    struct ParentSeen {
        uint64_t version = 0;
        Vec2 span{-1};
        bool operator==(const ParentSeen&) const = default;
    };
    ParentSeen SeeParent(const Links& l) const;
    mutable Links links_;

    static inline uint64_t pass_ = 0;    // the open layout pass, 0 when none
    static inline uint64_t passes_ = 0;  // passes opened so far
    static inline int passDepth_ = 0;
    mutable uint64_t rectPass_ = 0;  // the pass rect_ was worked out in
    uint64_t syncPass_ = 0;          // the pass this element was last synced in
    mutable Rect rect_;
    bool synced_ = false;
    Vec3 writtenLocal_{0};
    Vec2 syncedAnchored_{0};
    Handle<Transform> syncedParent_;
    // What the last sync read and found.
    uint64_t syncedTree_ = ~uint64_t{0};
    Fields syncedFields_{};
    ParentSeen syncedParentSeen_;
    Rect laidRect_{0, 0, -1, -1};
    uint64_t layoutVersion_ = 0;
};

}  // namespace engine
