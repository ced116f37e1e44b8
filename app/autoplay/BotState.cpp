/*
 * Looks up a facility by kind in list order, whatever its distance.
 */
#include "app/autoplay/BotState.h"

namespace app::autoplay {

const FacilityView* BotState::First(FacilityView::Kind kind) const {
    for (const FacilityView& f : facilities)
        if (f.kind == kind) return &f;
    return nullptr;
}

}  // namespace app::autoplay
