// HorizontalLayoutGroup: arranges the shown children of its UI element left to right, each at
// its own size, `spacing` apart, inside the padding; the row as a whole and each child within
// the row's height are placed by childAlignment. Children keep their anchors; the group writes
// their anchoredPosition. Runs every LateUpdate and on Rebuild().
#pragma once

#include "engine/core/Component.h"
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
    void LateUpdate() override { Rebuild(); }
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
