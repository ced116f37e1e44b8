/*
 * Keeps the latest storage outcome in one context slot and logs only when that outcome changes, so
 * a caller may report after every save.
 */
#include "engine/platform/StorageStatus.h"

#include "engine/platform/Context.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct State {
    bool failed = false;
    std::string reason;
    int version = 0;
};
constinit ContextSlot<State> slot{"engine/platform StorageStatus", Context::Order::Engine};
FM_CONTEXT_SLOT(slot);

}  // namespace

void StorageStatus::ReportFailure(std::string_view reason) {
    State& state = *slot;
    // Repeating the current failure leaves the version alone. The same reason after a success
    // counts as new, because ReportStored lowers the flag but keeps the reason.
    if (state.failed && state.reason == reason) return;
    state.failed = true;
    state.reason = std::string(reason);
    ++state.version;
    Log::Warning("The save is not kept: " + state.reason);
}

void StorageStatus::ReportStored() {
    State& state = *slot;
    if (!state.failed) return;
    state.failed = false;
    ++state.version;
    Log::Info("The save is kept again");
}

bool StorageStatus::Failed() {
    return slot->failed;
}

const std::string& StorageStatus::Reason() {
    return slot->reason;
}

int StorageStatus::Version() {
    return slot->version;
}

void StorageStatus::ResetForTests() {
    slot.ResetCurrent();
}

}  // namespace engine
