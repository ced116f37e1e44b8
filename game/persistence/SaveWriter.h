// SaveWriter: what one level's saves keep from one save to the next, so that a save after the
// first allocates next to nothing: the record (its lists and maps keep their room), the
// stream's bytes, the save file's name and the commit's temporary names. The game manager
// holds one; SaveFile's static writes are the same commit without the reuse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Files.h"
#include "game/persistence/saveData.h"

namespace game {

class SaveWriter {
  public:
    /// The record the last save filled (a fresh one before the first): set every member again.
    saveData& Record() { return record_; }
    /// Commits Record() with the stored settings, as SaveFile::WriteWithSettings, as the save
    /// of `scene`. The save file's place is found at the first commit; the data folder does not
    /// change while a level runs (it is locked for the run).
    engine::Files::Result Commit(std::string_view scene);

  private:
    saveData record_;
    std::vector<uint8_t> bytes_;
    std::filesystem::path file_;
    engine::AtomicWrite write_;
};

}  // namespace game
