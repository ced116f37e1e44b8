// FreshProcess: a benchmark's set-up starts from the process state a new process has (the
// engine's and the game's, engine::ProcessState) with a quiet log, so one benchmark's clock,
// input or stored settings never carry into the next. Sound and haptics go to devices that
// play and keep nothing: the headless recorders' growing lists are a test aid, and their
// growth is no part of a frame's cost.
#pragma once

namespace bench {

void FreshProcess();

}  // namespace bench
