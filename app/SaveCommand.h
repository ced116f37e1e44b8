// SaveCommand: `frostmine save dump FILE` prints a save file as JSON (the stream's objects and
// the save record read from them); `frostmine save check FILE` says whether it loads and, when
// it does not, why. Neither changes the file. `frostmine save export FILE` and `save import
// FILE` carry a data folder's progress (save file and settings, game::SaveBundle) to another
// computer or a browser and back; both take the data folder as a run does, lock included, so a
// game running on it makes them refuse.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/CommandLine.h"

namespace app {

class SaveCommand {
  public:
    /// JSON on `out`: {"file", "stream" (every object), "endOffset", "trailingBytes",
    /// "saveData" (null when the stream is not a save), "error" (when not)}. Exit 0 when the
    /// file is a save; 1 with one line on `err` otherwise (no JSON when the stream is unreadable).
    static int Dump(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
    /// One line: on `out` and exit 0 when the file loads, on `err` and exit 1 when not.
    static int Check(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
    /// Writes the data folder's progress to `options.saveFile`: a new file, or a regular file
    /// replaced whole (a link, folder, pipe or device at the name is refused). The settings are
    /// opened as a run opens them first. One line on `out`, exit 0; one line on `err`, exit 1,
    /// when the folder is in use, holds nothing to export, or a file cannot be read or written.
    static int Export(const Options& options, std::ostream& out, std::ostream& err);
    /// Reads `options.saveFile` with every check (SaveBundle::ReadFile) before the data folder
    /// is touched, then replaces its save and settings in one commit, keeping what they held as
    /// a bundle beside them. One line on `out`, exit 0; a refused file, a folder in use or a
    /// failed commit is one line on `err`, exit 1, and leaves the folder's files as they were.
    static int Import(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace app
