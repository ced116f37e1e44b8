// ProcessState: the one reset of everything this process keeps outside a scene, for tests and
// benchmarks that need every run to start as a fresh process would. Each piece of process-wide
// state registers its own reset in the file that owns it (FM_PROCESS_STATE), the engine's
// services as the layers above do; Reset runs them by their order, and in the order they were
// added within one order. Caches of what is true of the program itself (component classes, built
// navigation tiles, loaded fonts, the model library) register none: they hold nothing a test
// could change.
#pragma once

#include <string>
#include <vector>

namespace engine {

class ProcessState {
  public:
    using ResetFn = void (*)();

    /// When a reset runs: lower first.
    enum class Order {
        Log,  // the log, first: its file in the data folder is closed before the folder is let go
        Engine,  // the engine's services
        Above,   // what the layers above keep: after the engine's, so they find it as a new
                 // process has it
    };

    /// Adds the reset of a piece of process-wide state owned by `owner` ("game/ui CameraRig");
    /// returns true so a file can register from a static initialiser (FM_PROCESS_STATE).
    static bool Register(std::string owner, ResetFn reset, Order order = Order::Above);
    /// Back to the state a new process starts in: every registered reset, by order. Scenes are
    /// not touched: destroy them first.
    static void Reset();
    /// The owners of the registered resets, in the order Reset runs them.
    static std::vector<std::string> Owners();
};

}  // namespace engine

#define FM_PROCESS_STATE_CONCAT2(a, b) a##b
#define FM_PROCESS_STATE_CONCAT(a, b) FM_PROCESS_STATE_CONCAT2(a, b)
/// Registers a reset for `owner` when the program starts: FM_PROCESS_STATE(owner, resetFn) for
/// a layer above the engine, FM_PROCESS_STATE(owner, resetFn, order) to say when it runs.
#define FM_PROCESS_STATE(owner, ...)                                       \
    static const bool FM_PROCESS_STATE_CONCAT(fmProcessState_, __LINE__) = \
        ::engine::ProcessState::Register(owner, __VA_ARGS__)
