// MovesAside: a screen element that gives way to what the player must see. At its place it must
// never cover the guidance target or the player (ClearZones); when it would, it goes to the first
// of its other places that covers neither, and back to its own once that has been clear for
// `homeSeconds`. With no clear place it is not drawn (its scale goes to nothing, so it takes no
// clicks and nothing keeps clear of it) until one is. It never shows or hides the element: while
// the element is hidden by its owner (the guide's hint line between hints) it is left alone.
// The hint line, the coin can's button and the success banner use it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace game {

class MovesAside : public engine::Component {
  public:
    /// After the guide has shown its hint and marker, before the notices and the world labels
    /// keep clear of the element where it went.
    static constexpr int kExecutionOrder = -430;

    /// A place: an anchor on the parent (the element's pivot too, so it keeps inside the parent)
    /// and the offset from it, in canvas units.
    struct Place {
        engine::Vec2 anchor{0.5f, 0};
        engine::Vec2 position{0};
    };

    /// The element that moves; none: the one on this object.
    engine::Handle<engine::RectTransform> element;
    /// Its places, its own first.
    std::vector<Place> places;
    float homeSeconds = 2;

    template <class B>
    static void Reflect(B& b) {
        b.Field("element", &MovesAside::element);
        b.Field("places", &MovesAside::places);
        b.Field("homeSeconds", &MovesAside::homeSeconds);
        engine::FieldAtLeast(b, &MovesAside::homeSeconds, 0.0f);
    }

    void Start() override;
    void LateUpdate() override;

    /// Which of `places` it stands at now.
    size_t PlaceIndex() const { return at_; }
    /// True while no place is clear and it is not drawn.
    bool Hidden() const { return hidden_; }
    /// Puts it at place `i` (drawn), as the level checks measure each place.
    void PutAt(size_t i);

  private:
    engine::RectTransform* Element();
    void Apply(engine::RectTransform& rt, size_t i) const;
    bool Covers(engine::RectTransform& rt, size_t i, const std::vector<engine::Rect>& keep) const;

    size_t at_ = 0;
    bool hidden_ = false;
    bool started_ = false;
    engine::Vec3 ownScale_{1};
    double homeClearSince_ = -1;
    std::vector<engine::Rect> keep_;  // reused from frame to frame
};

}  // namespace game

template <>
struct engine::RecordTraits<game::MovesAside::Place> {
    template <class B>
    static void Describe(B& b) {
        b.Field("anchor", &game::MovesAside::Place::anchor);
        b.Field("position", &game::MovesAside::Place::position);
    }
};
