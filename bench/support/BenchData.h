// BenchData: the process set-up of a benchmark that runs game scenes: a data folder of its
// own (so the user's progress is neither read nor touched), stored settings there, and what
// FreshProcess sets up (a quiet log, silent sound and haptics).
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/FreshProcess.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"

namespace bench {

struct BenchData {
    std::filesystem::path dir;

    /// `name` names the folder under the system's temporary folder.
    explicit BenchData(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / name) {
        FreshProcess();
        std::filesystem::remove_all(dir);
        engine::DataFolder::SetOverride(dir);
        engine::DataFolder::EnsureExists();
        engine::Settings::Open(dir);
    }
    ~BenchData() {
        FreshProcess();
        std::filesystem::remove_all(dir);
    }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;
};

}  // namespace bench
