/*
 * Gathers the state of a running game into one JSON object and puts such an object on disk. Build
 * starts from the engine's report and lays the app's keys over it, so an app key replaces a
 * reported key of the same name. Write shares no state with Build: it turns whatever JSON it is
 * given into indented text and hands that to OutputFile.
 */
#include "app/StateWriter.h"

#include "app/OutputFile.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "game/persistence/SaveFile.h"

namespace app {

nlohmann::json StateWriter::Build(const std::string& sceneName, int64_t frames,
                                  const std::vector<std::string>& scenesLoaded) {
    using namespace engine;
    nlohmann::json out = StateReport::Build();
    out["scene"] = sceneName;
    out["frames"] = frames;
    out["time"] = Time::Now();
    out["unscaledTime"] = Time::UnscaledNow();
    out["timeScale"] = Time::TimeScale();
    out["scenesLoaded"] = scenesLoaded;

    // Created as an object so that a game without settings yields {} and not null.
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [key, value] : Settings::All()) settings[key] = value;
    out["settings"] = std::move(settings);

    out["log"] = Log::Lines();
    // A long run keeps only its newest lines: say how many went before them.
    if (const uint64_t dropped = Log::DroppedLines(); dropped > 0) out["logDropped"] = dropped;

    // The installed device is compared with the recorder by address; the counts are read only when
    // they are the same object.
    if (&AudioDevice::Current() == &AudioDevice::Headless()) {
        nlohmann::json sounds = nlohmann::json::object();
        for (const auto& [clip, times] : AudioDevice::Headless().Counts()) sounds[clip] = times;
        out["sounds"] = std::move(sounds);
        // What the mixer was last asked for (the stored volumes, applied at the start and by
        // every change in the settings screen).
        const std::vector<AudioMix> mixes = AudioDevice::Headless().Mixes();
        // With no mix requested the key is left out, since back() needs a non-empty vector.
        if (!mixes.empty())
            out["audioMix"] = {{"sound", mixes.back().sound},
                               {"ambience", mixes.back().ambience},
                               {"muted", mixes.back().muted},
                               {"changes", mixes.size()}};
    }
    if (Haptics::View() == &Haptics::Headless()) {
        out["haptics"] = Haptics::Headless().Describe();
        if (const uint64_t dropped = Haptics::Headless().Dropped(); dropped > 0)
            out["hapticsDropped"] = dropped;
    }
    out["saveFileExists"] = game::SaveFile::Exists();  // false without a data folder too
    return out;
}

bool StateWriter::Write(const std::filesystem::path& file, const nlohmann::json& state,
                        std::string& error) {
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw on a single
    // broken byte, for example in a log line.
    const engine::Files::Result r = OutputFile::Write(
        file, state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!r) error = "cannot write the state file: " + r.error;
    return r.ok;
}

}  // namespace app
