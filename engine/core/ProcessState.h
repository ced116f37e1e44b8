// ProcessState: the one reset of everything this process keeps outside a scene, for tests and
// benchmarks that need every run to start as a fresh process would. The engine's own state
// (clock and frame rate, stored settings, the log, input, the installed devices, random, the
// data folder, the screen size, the asset database's folder) is reset in a fixed order; the
// layers above register a reset for theirs. Caches of what is true of the program itself
// (component classes, built navigation tiles, loaded fonts, primitive meshes) are kept: they
// hold nothing a test could change.
#pragma once

#include <string>
#include <vector>

namespace engine {

class ProcessState {
  public:
    using ResetFn = void (*)();

    /// Adds the reset of a piece of process-wide state owned by `owner` ("game/ui CameraRig");
    /// resets run after the engine's own, in the order they were added. Returns true so a file
    /// can register from a static initialiser (FM_PROCESS_STATE).
    static bool Register(std::string owner, ResetFn reset);
    /// Back to the state a new process starts in: the engine's state, then every registered
    /// reset. Scenes are not touched: destroy them first.
    static void Reset();
    /// The owners of the registered resets, in order.
    static std::vector<std::string> Owners();
};

}  // namespace engine

#define FM_PROCESS_STATE_CONCAT2(a, b) a##b
#define FM_PROCESS_STATE_CONCAT(a, b) FM_PROCESS_STATE_CONCAT2(a, b)
/// Registers `resetFn` for `owner` when the program starts.
#define FM_PROCESS_STATE(owner, resetFn)                                   \
    static const bool FM_PROCESS_STATE_CONCAT(fmProcessState_, __LINE__) = \
        ::engine::ProcessState::Register(owner, resetFn)
