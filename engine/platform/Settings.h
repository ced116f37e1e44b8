// Settings: the stored settings (kept in the context in use), named 32-bit integers kept in
// `<folder>/settings.json` and written through, atomically, on every change. A change can
// also be staged: it holds in memory at once but reaches the file only in a commit that
// writes other files with it (the game's save), so the two never disagree on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Files.h"

namespace engine {

class AtomicWrite;

class Settings {
  public:
    /// Copies of a settings file kept aside (damaged, or a folder in its place).
    static constexpr int kKeptCopies = 5;
    /// The file's name in its folder.
    static constexpr std::string_view kFileName = "settings.json";
    /// A settings file is a few hundred bytes; a larger one is not the game's and is not read.
    static constexpr uintmax_t kMaxFileBytes = 1u << 20;

    /// What Open found wrong with the file, so the game can tell the player in its own words
    /// (the log has the details).
    struct OpenReport {
        /// Why the file as a whole was not used (every key then starts at its default).
        enum class Problem { None, NotAFile, TooLarge, Unreadable, Damaged };
        Problem problem = Problem::None;
        /// Where the file (or, for reset keys, its copy) was kept; empty when it could not be.
        std::filesystem::path kept;
        /// Keys whose values were not 32-bit integers and fell back to their defaults: the
        /// first ten, each cut to 40 characters; `moreResetKeys` counts the rest.
        std::vector<std::string> resetKeys;
        size_t moreResetKeys = 0;
    };

    /// Replaces what is in memory with `<folder>/settings.json` (empty when missing) and writes
    /// every later change there. A file that is not a JSON object (or not a file, or larger than
    /// 1 MiB) is logged, moved aside as `settings.json.bad-<time>`, and the settings start
    /// empty. A key whose value is not a 32-bit integer is logged by name (the first ten; key
    /// and value quoted up to 40 characters) and falls back to its default; every other key is
    /// kept: a copy of the file is made beside it, and only then are the readable keys written
    /// back over it (without a copy the file stays as it is). Nothing nested deeper than 16
    /// levels is kept of a bad value. The folder itself is created on the first write.
    static void Open(const std::filesystem::path& folder);
    /// What the last Open found wrong with the file (nothing before Open).
    static const OpenReport& LastOpen();
    /// The stored value of `key` (case-sensitive), or `defaultValue`.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Stores `value` and, once opened, writes the file at once. A failed write is logged (once
    /// a run for the same reason) and the value still holds in memory (Save() retries).
    static void SetInt(std::string_view key, int value);
    /// Stores `value` in memory only, for the next commit (PrepareCommit). Until a commit
    /// carries it, writes of other keys keep the file's old value for this key.
    static void Stage(std::string_view key, int value);
    /// True when `key` has a stored value.
    static bool HasKey(std::string_view key);
    /// Forgets `key`, written through like SetInt.
    static void DeleteKey(std::string_view key);
    /// Every stored key and value (staged ones included), sorted by key.
    static std::map<std::string, int> All();
    /// Writes the file when something is not yet on disk; a no-op otherwise or before Open.
    /// Staged values wait for their commit.
    static void Save();
    /// Adds the file with every value in memory (staged ones included) to `write` when it
    /// differs from what is on disk; ok and nothing added before Open or when nothing changed.
    static Files::Result PrepareCommit(AtomicWrite& write);
    /// Tells the settings how the commit went: on success what was prepared is on disk; on
    /// failure staged values stay staged (in memory, not on disk).
    static void FinishCommit(bool committed);
    /// Reads a settings file's text within the bounds Open keeps (at most kMaxFileBytes, one
    /// JSON object, nothing nested deeper than 16 levels), but strictly: nullopt, with one line
    /// in `error` (a key or value quoted up to 40 characters), unless every key holds a 32-bit
    /// integer. For text from outside the game (an imported save) that must be whole to be used.
    static std::optional<std::map<std::string, int>> ParseText(std::span<const uint8_t> bytes,
                                                               std::string& error);
    /// The file's text for `values`, as every write lays it out.
    static std::string Text(const std::map<std::string, int>& values);
    /// `<folder>/settings.json`, or empty before Open.
    static std::filesystem::path FilePath();
    /// Forgets every value and the folder: back to memory only.
    static void ResetForTests();
};

}  // namespace engine
