/*
 * Keeps the process-wide shell in one context slot that holds a borrowed pointer and a recorder of
 * its own; the recorder answers for as long as the pointer is null.
 */
#include "engine/platform/AppShell.h"

#include <algorithm>

#include "engine/platform/Context.h"

namespace engine {

namespace {

struct Shells {
    AppShell* installed = nullptr;
    RecordingAppShell headless;
};

// The recorder stays where it is: a caller that reads it back keeps it.
void Restart(Shells& shells) {
    shells.installed = nullptr;
    RecordingAppShell& h = shells.headless;
    h.offers = {true, true, false};
    h.calls.clear();
    h.SetFullscreen(false);
    // SetFullscreen records a call of its own, so without this second clear the recorder would
    // start with "fullscreen off".
    h.calls.clear();
    (void)h.TakeOutcome();
}

constinit ContextSlot<Shells> shells{"engine/platform AppShell", Context::Order::Engine, &Restart};
FM_CONTEXT_SLOT(shells);

}  // namespace

std::string AppShell::TakeOutcome() {
    std::string out = std::move(outcome_);
    // A moved-from string may still hold text; clearing it makes a second take return "".
    outcome_.clear();
    return out;
}

AppShell& AppShell::Current() {
    Shells& s = *shells;
    return s.installed ? *s.installed : s.headless;
}

void AppShell::SetCurrent(AppShell* shell) {
    shells->installed = shell;
}

RecordingAppShell& AppShell::Headless() {
    return shells->headless;
}

void AppShell::ResetForTests() {
    shells.ResetCurrent();
}

bool RecordingAppShell::QuitAsked() const {
    return std::find(calls.begin(), calls.end(), "quit") != calls.end();
}

}  // namespace engine
