// Settings: the process-wide stored settings, named 32-bit integers kept in
// `<folder>/settings.json` and written through, atomically, on every change.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
  public:
    /// Replaces what is in memory with `<folder>/settings.json` (empty when missing) and writes
    /// every later change there. A damaged file is logged, kept as `settings.json.bad`, and the
    /// settings start empty. The folder itself is created on the first write.
    static void Open(const std::filesystem::path& folder);
    /// The stored value of `key` (case-sensitive), or `defaultValue`.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Stores `value` and, once opened, writes the file at once. A failed write is logged and the
    /// value still holds in memory (Save() retries).
    static void SetInt(std::string_view key, int value);
    /// True when `key` has a stored value.
    static bool HasKey(std::string_view key);
    /// Forgets `key`, written through like SetInt.
    static void DeleteKey(std::string_view key);
    /// Every stored key and value, sorted by key.
    static std::map<std::string, int> All();
    /// Writes the file when something is not yet on disk; a no-op otherwise or before Open.
    static void Save();
    /// `<folder>/settings.json`, or empty before Open.
    static std::filesystem::path FilePath();
    /// Forgets every value and the folder: back to memory only.
    static void ResetForTests();
};

}  // namespace engine
