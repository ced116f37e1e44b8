// Log: the diagnostics log, one per context. Every line at or above the threshold is kept in memory
// as plain text (for tests and the state summary), and copied with a level prefix to an optional
// log file and to stderr. What it holds is bounded: a line is cut at kMaxLineLength, memory
// keeps the newest kMaxKeptLines lines (at most kMaxKeptBytes of text), and the file starts
// afresh beside one older copy when it reaches its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    enum class Level { Debug, Info, Warning, Error };

    /// Longer lines are cut here, with a note of how much was left out.
    static constexpr size_t kMaxLineLength = 4096;
    /// Lines kept in memory: the newest this many...
    static constexpr size_t kMaxKeptLines = 10000;
    /// ...and no more text than this; older lines are dropped first.
    static constexpr size_t kMaxKeptBytes = 2u << 20;
    /// A log file of this size is moved to NAME.1 (replacing the one there) and begun afresh.
    static constexpr uint64_t kMaxFileBytes = 1u << 20;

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

    /// The lines kept, oldest first, as written (no prefix; cut when longer than
    /// kMaxLineLength).
    static std::vector<std::string> Lines();
    /// How many lines were dropped from memory to keep within its bounds since the last Clear.
    static uint64_t DroppedLines();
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
    /// Appends every kept line to `path` too (parent folders are created), never through a
    /// link: only a regular file with one name is appended to. When it holds `maxBytes` or
    /// more it is moved to `path`.1 and a new one begun, at the open and whenever a line would
    /// take it past that. False, with a warning line, when the file cannot be opened.
    static bool OpenFile(const std::filesystem::path& path, uint64_t maxBytes = kMaxFileBytes);
    /// Stops copying lines to the file.
    static void CloseFile();

    /// Back to the start state: no lines, nothing warned once, Info threshold, stderr echo on,
    /// no file.
    static void ResetForTests();
};

}  // namespace engine
