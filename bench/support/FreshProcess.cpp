#include "bench/support/FreshProcess.h"

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace bench {

void FreshProcess() {
    engine::ProcessState::Reset();
    engine::Log::SetStderr(false);
}

}  // namespace bench
