// FreshProcess: a benchmark's set-up starts from the process state a new process has (the
// engine's and the game's, engine::ProcessState) with a quiet log, so one benchmark's clock,
// input or stored settings never carry into the next.
#pragma once

namespace bench {

void FreshProcess();

}  // namespace bench
