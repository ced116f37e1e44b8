/*
 * Heads for the portal's position while the state reports it open, and gives up as soon as it no
 * longer does.
 */
#include "app/autoplay/EnterPortalGoal.h"

namespace app::autoplay {

bool EnterPortalGoal::Wants(const BotState& s) const {
    return s.portalOpen;
}

Target EnterPortalGoal::Pick(const BotState& s) const {
    Target t;
    t.portal = true;
    t.point = s.portal;
    return t;
}

bool EnterPortalGoal::KeepOn(const BotState& s, const Target&) const {
    return s.portalOpen;
}

}  // namespace app::autoplay
