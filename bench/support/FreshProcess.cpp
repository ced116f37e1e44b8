/*
 * Resets the engine's process-wide state, then turns off logging to stderr.
 */
#include "bench/support/FreshProcess.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"

namespace bench {

void FreshProcess() {
    engine::ProcessState::Reset();
    engine::Log::SetStderr(false);
}

}  // namespace bench
