/*
 * Forwards every pulse to the page at one fixed length, ignoring the feedback constant.
 */
#include "frontend/web/VibrationHaptics.h"

#include "frontend/web/WebPage.h"

namespace frontend {

bool VibrationHaptics::PerformHapticFeedback(int /*feedbackConstant*/) {
    return fm_vibrate(kPulseMs) != 0;
}

}  // namespace frontend
