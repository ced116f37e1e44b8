// SaveCommand: `frostmine save dump FILE` prints a save file as JSON (the stream's objects and
// the save record read from them); `frostmine save check FILE` says whether it loads and, when
// it does not, why. Neither changes the file.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

class SaveCommand {
  public:
    /// JSON on `out`: {"file", "stream" (every object), "endOffset", "trailingBytes",
    /// "saveData" (null when the stream is not a save), "error" (when not)}. Exit 0 when the
    /// file is a save; 1 with one line on `err` otherwise (no JSON when the stream is unreadable).
    static int Dump(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
    /// One line: on `out` and exit 0 when the file loads, on `err` and exit 1 when not.
    static int Check(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
};

}  // namespace app
