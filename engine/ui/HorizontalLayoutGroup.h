// HorizontalLayoutGroup: arranges the shown children of its UI element left to right, each at
// its own size, `spacing` apart, inside the padding; the row as a whole and each child within
// the row's height are placed by childAlignment. Children keep their anchors; the group writes
// their anchoredPosition. Runs every LateUpdate and on Rebuild(); a late step lays out again
// only when something it reads changed (its own rectangle, the settings, the tree, a child's
// layout fields or position), so a still row costs a few compares.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
  public:
    /// Space kept free inside the element's edges, in canvas units.
    struct Padding {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

    float spacing = 0;
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    template <class B>
    static void Reflect(B& b) {
        b.Field("spacing", &HorizontalLayoutGroup::spacing);
        b.Field("padding", &HorizontalLayoutGroup::padding);
        b.Field("childAlignment", &HorizontalLayoutGroup::childAlignment);
        b.Method("Rebuild", &HorizontalLayoutGroup::Rebuild);
    }

    /// Places the children now (e.g. right after adding one, to read its position at once).
    /// Needs a RectTransform on this object; without one it does nothing.
    void Rebuild();

    void OnEnable() override { Rebuild(); }
    void LateUpdate() override;

  private:
    // What the last layout read and left: while all of it stands, laying out again would write
    // the same.
    struct Child {
        const void* rect;  // compared, never followed
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec3 local;
        bool operator==(const Child&) const = default;
    };
    void Note(std::vector<Child>& out) const;
    bool laidOut_ = false;
    uint64_t laidTree_ = 0, laidRect_ = 0;
    float laidSpacing_ = 0;
    Padding laidPadding_;
    TextAnchor laidAlignment_ = TextAnchor::UpperLeft;
    std::vector<Child> laid_, seen_;
};

template <>
struct RecordTraits<HorizontalLayoutGroup::Padding> {
    template <class B>
    static void Describe(B& b) {
        using P = HorizontalLayoutGroup::Padding;
        b.Field("left", &P::left)
            .Field("right", &P::right)
            .Field("top", &P::top)
            .Field("bottom", &P::bottom);
    }
};

}  // namespace engine
