/*
 * Looks a facility up by role; the pointer refers into the state's own list.
 */
#include "app/autoplay/BotState.h"

namespace app::autoplay {

const FacilityView* BotState::First(FacilityView::Role role) const {
    for (const FacilityView& f : facilities)
        if (f.Is(role)) return &f;
    return nullptr;
}

}  // namespace app::autoplay
