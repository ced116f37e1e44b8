// BenchData: the process set-up of a benchmark that runs game scenes: a data folder of its
// own (so the user's progress is neither read nor touched), stored settings there, a quiet log,
// an audio device that plays nothing and keeps nothing (the headless recorder's growing list
// is a test aid, not part of a frame's cost) and the recording haptics.
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/FreshProcess.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Settings.h"

namespace bench {

struct SilentAudio : engine::AudioDevice {
    void PlayOneShot(const engine::AudioClip&, float, engine::AudioGroup) override {}
    void SetMix(const engine::AudioMix&) override {}
};

struct BenchData {
    std::filesystem::path dir;
    SilentAudio audio;

    /// `name` names the folder under the system's temporary folder.
    explicit BenchData(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / name) {
        FreshProcess();
        std::filesystem::remove_all(dir);
        engine::DataFolder::SetOverride(dir);
        engine::DataFolder::EnsureExists();
        engine::Settings::Open(dir);
        engine::AudioDevice::SetCurrent(&audio);
        engine::Haptics::SetView(&engine::Haptics::Headless());
    }
    ~BenchData() {
        FreshProcess();
        std::filesystem::remove_all(dir);
    }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;
};

}  // namespace bench
