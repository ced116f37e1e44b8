#include "engine/platform/AppShell.h"

#include <algorithm>

namespace engine {

namespace {
AppShell*& Installed() {
    static AppShell* shell = nullptr;
    return shell;
}
}  // namespace

std::string AppShell::TakeOutcome() {
    std::string out = std::move(outcome_);
    outcome_.clear();
    return out;
}

AppShell& AppShell::Current() {
    AppShell* shell = Installed();
    return shell ? *shell : Headless();
}

void AppShell::SetCurrent(AppShell* shell) {
    Installed() = shell;
}

RecordingAppShell& AppShell::Headless() {
    static RecordingAppShell shell;
    return shell;
}

void AppShell::ResetForTests() {
    Installed() = nullptr;
    RecordingAppShell& h = Headless();
    h.offers = {true, true, false};
    h.calls.clear();
    h.fullscreen_ = false;
    h.outcome_.clear();
}

bool RecordingAppShell::QuitAsked() const {
    return std::find(calls.begin(), calls.end(), "quit") != calls.end();
}

}  // namespace engine
