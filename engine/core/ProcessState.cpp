#include "engine/core/ProcessState.h"

#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderCapture.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

struct Entry {
    std::string owner;
    ProcessState::ResetFn reset;
};

// Filled from static initialisers of other files, so made on first use.
std::vector<Entry>& Registered() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool ProcessState::Register(std::string owner, ResetFn reset) {
    Registered().push_back({std::move(owner), reset});
    return true;
}

void ProcessState::Reset() {
    // The log first, so its file in the data folder is closed before the folder is let go.
    Log::ResetForTests();
    Time::ResetForTests();
    Application::ResetForTests();
    Input::ResetForTests();
    Settings::ResetForTests();
    DataFolder::ResetForTests();
    Files::SetWriteFaultForTests(nullptr);
    AudioDevice::ResetForTests();
    Haptics::ResetForTests();
    AppShell::ResetForTests();
    RenderCapture::SetCurrent(nullptr);
    Random::ResetForTests();
    Screen::ResetForTests();
    AssetDatabase::ResetForTests();
    for (const Entry& e : Registered()) e.reset();
}

std::vector<std::string> ProcessState::Owners() {
    std::vector<std::string> out;
    for (const Entry& e : Registered()) out.push_back(e.owner);
    return out;
}

}  // namespace engine
