// FacilityButton: a UI button that asks the game manager above it to place a new facility of
// `type` at a random spot (IdleEngine::TapPlace).
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Reflect.h"
#include "game/facilities/FacilityKinds.h"

namespace game {

class FacilityButton : public engine::Component {
  public:
    FacilityKinds::Type type = FacilityKinds::Type::MoneyCan;

    /// The IdleEngine on this object or its parents places a facility of `type`.
    void TapPlaceParent();

    template <class B>
    static void Reflect(B& b) {
        b.Field("type", &FacilityButton::type);
        b.Method("TapPlaceParent", &FacilityButton::TapPlaceParent);
    }
};

}  // namespace game
