#include "engine/platform/StorageStatus.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct State {
    bool failed = false;
    std::string reason;
    int version = 0;
};
State state;

}  // namespace

void StorageStatus::ReportFailure(std::string_view reason) {
    if (state.failed && state.reason == reason) return;
    state.failed = true;
    state.reason = std::string(reason);
    ++state.version;
    Log::Warning("The save is not kept: " + state.reason);
}

void StorageStatus::ReportStored() {
    if (!state.failed) return;
    state.failed = false;
    ++state.version;
    Log::Info("The save is kept again");
}

bool StorageStatus::Failed() {
    return state.failed;
}

const std::string& StorageStatus::Reason() {
    return state.reason;
}

int StorageStatus::Version() {
    return state.version;
}

void StorageStatus::ResetForTests() {
    state = State();
}

FM_PROCESS_STATE("engine/platform StorageStatus", StorageStatus::ResetForTests);

}  // namespace engine
