// Log: the process-wide diagnostics log. Every line at or above the threshold is kept in memory
// as plain text (for tests and the state summary), and copied with a level prefix to an optional
// log file and to stderr.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    enum class Level { Debug, Info, Warning, Error };

    /// Logs `line` at Debug level.
    static void Debug(std::string_view line) { Write(Level::Debug, line); }
    /// Logs `line` at Info level.
    static void Info(std::string_view line) { Write(Level::Info, line); }
    /// Logs `line` at Warning level.
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    /// Logs `line` at Error level.
    static void Error(std::string_view line) { Write(Level::Error, line); }
    /// Logs `line` as a warning the first time `key` is seen in this run and at Debug level
    /// after that: a problem that repeats on every save (a read-only folder) is said once.
    static void WarningOnce(std::string_view key, std::string_view line);
    /// Keeps `line` (newlines turned into spaces) when `level` is at or above the threshold.
    static void Write(Level level, std::string_view line);

    /// Lines kept so far, oldest first, exactly as written (no prefix). Game thread only.
    static const std::vector<std::string>& Lines();
    /// Forgets the kept lines (the file keeps its copy).
    static void Clear();

    /// Lines below `level` are dropped everywhere. Default: Info.
    static void SetLevel(Level level);
    /// The current threshold.
    static Level GetLevel();
    /// Reads "debug", "info", "warning" or "error" into `level`; false (level untouched) otherwise.
    static bool ParseLevel(std::string_view text, Level& level);
    /// The lower-case name ParseLevel accepts.
    static std::string_view LevelName(Level level);

    /// Echo to stderr on or off. On by default, and then only warnings and errors are echoed,
    /// so a headless run prints its problems but not its chatter.
    static void SetStderr(bool on);
    /// Appends every kept line to `path` too (parent folders are created). False, with a
    /// warning line, when the file cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    /// Stops copying lines to the file.
    static void CloseFile();

    /// Back to the start state: no lines, nothing warned once, Info threshold, stderr echo on,
    /// no file.
    static void ResetForTests();
};

}  // namespace engine
