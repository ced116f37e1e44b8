#include "engine/platform/Settings.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct SettingsState {
    std::map<std::string, int, std::less<>> values;
    std::optional<fs::path> folder;
    bool unsaved = false;  // memory holds something the file does not
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

fs::path FileIn(const fs::path& folder) {
    return folder / "settings.json";
}

// nlohmann's messages open with "[json.exception.parse_error.101] "; the log wants the rest.
std::string PlainReason(const std::string& what) {
    if (!what.empty() && what.front() == '[') {
        if (size_t end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    }
    return what;
}

// Reads the whole file or says why not; a single bad value spoils it, so that a half-understood
// file is never rewritten with half its contents.
std::optional<std::string> Parse(const std::vector<uint8_t>& bytes,
                                 std::map<std::string, int, std::less<>>& out) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        return "not JSON: " + PlainReason(e.what());
    }
    if (!doc.is_object()) return std::string("not a JSON object");
    for (const auto& [key, value] : doc.items()) {
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
        } else if (value.is_number_integer()) {
            int64_t v = value.get<int64_t>();
            fits = v >= std::numeric_limits<int32_t>::min() &&
                   v <= std::numeric_limits<int32_t>::max();
        }
        if (!fits) return "value of \"" + key + "\" is not a 32-bit integer";
        out[key] = value.get<int>();
    }
    return std::nullopt;
}

void Load(SettingsState& s) {
    fs::path file = FileIn(*s.folder);
    if (!Files::Exists(file)) return;
    auto bytes = Files::ReadAllBytes(file);
    if (!bytes) {
        Log::Warning("Cannot read settings file " + file.string() + "; starting with none");
        return;
    }
    std::map<std::string, int, std::less<>> loaded;
    if (auto reason = Parse(*bytes, loaded)) {
        fs::path aside = file;
        aside += ".bad";
        std::error_code ec;
        fs::rename(file, aside, ec);
        std::string kept = ec ? "could not keep it aside (" + ec.message() + ")"
                              : "kept as " + aside.filename().string();
        Log::Warning("Settings file " + file.string() + " is damaged (" + *reason + "); " + kept +
                     "; starting with none");
        return;
    }
    s.values = std::move(loaded);
}

void WriteThrough(SettingsState& s) {
    s.unsaved = true;
    if (!s.folder) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : s.values) doc[key] = value;
    fs::path file = FileIn(*s.folder);
    Files::Result result = Files::CreateDirectory(*s.folder);
    if (result) result = Files::WriteAllBytesAtomic(file, doc.dump(2) + "\n");
    if (!result) {
        Log::Warning("Cannot save settings: " + result.error);
        return;
    }
    s.unsaved = false;
}

}  // namespace

void Settings::Open(const fs::path& folder) {
    SettingsState& s = State();
    s.values.clear();
    s.unsaved = false;
    s.folder = folder;
    Load(s);
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Settings::SetInt(std::string_view key, int value) {
    SettingsState& s = State();
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == value && !s.unsaved) return;
    if (it == s.values.end())
        s.values.emplace(std::string(key), value);
    else
        it->second = value;
    WriteThrough(s);
}

bool Settings::HasKey(std::string_view key) {
    return State().values.contains(key);
}

void Settings::DeleteKey(std::string_view key) {
    SettingsState& s = State();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    WriteThrough(s);
}

std::map<std::string, int> Settings::All() {
    const auto& values = State().values;
    return {values.begin(), values.end()};
}

void Settings::Save() {
    SettingsState& s = State();
    if (s.unsaved && s.folder) WriteThrough(s);
}

fs::path Settings::FilePath() {
    const SettingsState& s = State();
    return s.folder ? FileIn(*s.folder) : fs::path();
}

void Settings::ResetForTests() {
    SettingsState& s = State();
    s.values.clear();
    s.folder.reset();
    s.unsaved = false;
}

}  // namespace engine
