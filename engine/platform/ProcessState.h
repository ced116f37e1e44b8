// ProcessState: the one reset of everything kept outside a scene, for tests and benchmarks that
// need every run to start as a fresh process would: the services of the context in use
// (engine/platform/Context.h) and what the process itself keeps beside them (the assets folder in
// use, the disk's fault seam, commits left unfinished). Each piece of process-wide state
// registers its own reset in the file that owns it (FM_PROCESS_STATE); Reset runs, order by
// order, the context's services and then these, each in the order they were listed. Caches of
// what is true of the program itself (component classes, built navigation tiles, loaded fonts,
// the model library) register none: they hold nothing a test could change.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Context.h"

namespace engine {

class ProcessState {
  public:
    using ResetFn = void (*)();

    /// When a reset runs: lower first (the log, the engine's services, the layers above).
    using Order = Context::Order;

    /// Adds the reset of a piece of process-wide state owned by `owner` ("game/ui CameraRig");
    /// returns true so a file can register from a static initialiser (FM_PROCESS_STATE).
    static bool Register(std::string owner, ResetFn reset, Order order = Order::Above);
    /// Back to the state a new process starts in: the services of the context in use and every
    /// registered reset, by order. Scenes are not touched: destroy them first.
    static void Reset();
    /// The owners of the context's services and of the registered resets, in the order Reset
    /// runs them.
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
