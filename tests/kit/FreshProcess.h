// FreshProcess: the process state a new process has (engine::ProcessState, which the game's
// own state joins) with a quiet log. Every test starts and ends with it (TestMain.cpp); a test
// that plays a second run of the program, as a player starting the game again, calls it
// between the runs.
#pragma once

#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace kit {

inline void FreshProcess() {
    engine::ProcessState::Reset();
    engine::Log::SetStderr(false);  // tests read the log back; a failing one prints it
}

}  // namespace kit
