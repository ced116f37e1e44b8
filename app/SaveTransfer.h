// SaveTransfer: the player's progress out of a running game and into it, for the page's
// "Export save" and "Import save" (app/web/WebMain.cpp): the same file `frostmine save export`
// writes (game::SaveBundle), with the running level taken into account. An export saves the
// level first, so the file holds what the player sees; an import replaces the files in one
// commit and loads the first scene at once, so the level that ran can never save its own state
// over them afterwards (its next focus loss would).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace app {

class SaveTransfer {
  public:
    /// The largest file Import reads; a caller need not read more of one than a byte past it.
    static uintmax_t MaxBytes();
    /// Saves the running level (its game manager's Save, when the scene has one), then puts the
    /// export of `folder` in `out`. "" when done; else the reason, and `out` is left alone.
    static std::string Export(engine::Engine& eng, const std::filesystem::path& folder,
                              std::vector<uint8_t>& out);
    /// Imports `bytes`, all or the start of a file of `fileSize` bytes, with every check of a
    /// desktop import: once the save and settings in `folder` are replaced, the settings are
    /// read again and `scene` is loaded at once (its loader picks the level the progress is
    /// in). "" when done; else the reason, and nothing has changed.
    static std::string Import(engine::Engine& eng, const std::filesystem::path& folder,
                              std::span<const uint8_t> bytes, uintmax_t fileSize,
                              const std::string& scene);
};

}  // namespace app
