#include "engine/platform/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Context.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, int, std::less<>>;

// A larger file is not the game's (reading it costs memory and time with its size, whatever is
// then kept): refused before it is read, as the save file is.
constexpr uintmax_t kMaxFileBytes = Settings::kMaxFileBytes;
// The file is one flat object; nothing deeper than this is kept of a (bad) value.
constexpr int kMaxDepth = 16;
// How much of a key or a bad value one log line quotes.
constexpr size_t kQuoted = 40;
// Bad keys named one line each; more are counted in one line.
constexpr size_t kNamedBadKeys = 10;

// A commit (the game's save) reuses what the last one used: the maps are assigned, not built
// (their nodes are reused), the text is written into the same string, and staged keys are a
// short list, so a save whose coins changed allocates next to nothing here.
struct SettingsState {
    Values values;                    // what the game reads, staged values included
    Values disk;                      // what the file holds, as far as we know
    std::vector<std::string> staged;  // in memory, waiting for a commit
    std::optional<fs::path> folder;
    fs::path file;     // settings.json in `folder`
    Values preparing;  // the content a commit in progress writes
    bool isPreparing = false;
    std::string text;             // the file's text, as last written
    bool unsaved = false;         // memory holds an unstaged change the file does not
    Settings::OpenReport report;  // what the last Open found wrong with the file
};

bool IsStaged(const SettingsState& s, std::string_view key) {
    return std::find(s.staged.begin(), s.staged.end(), key) != s.staged.end();
}

constinit ContextSlot<SettingsState> state{"engine/platform Settings", Context::Order::Engine};
FM_CONTEXT_SLOT(state);

SettingsState& State() {
    return *state;
}

fs::path FileIn(const fs::path& folder) {
    return folder / Settings::kFileName;
}

// nlohmann's messages open with "[json.exception.parse_error.101] "; the log wants the rest.
std::string PlainReason(const std::string& what) {
    if (!what.empty() && what.front() == '[') {
        if (size_t end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    }
    return what;
}

std::optional<int> AsInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v <= uint64_t(std::numeric_limits<int32_t>::max())) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int>(v);
    }
    return std::nullopt;
}

struct Parsed {
    std::optional<std::string> unusable;  // why the file as a whole cannot be read
    std::vector<std::string> badKeys;     // one line each (at most kNamedBadKeys): key, value
    std::vector<std::string> badNames;    // those keys as they are, cut to kQuoted
    size_t moreBadKeys = 0;               // bad keys beyond those
};

// JSON text of `value` (any bytes made ASCII), cut to kQuoted characters.
std::string Quote(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    if (text.size() > kQuoted) {
        text.resize(kQuoted);
        text += "...";
    }
    return text;
}

// Reads every key that holds a 32-bit integer; the others are named in `badKeys`.
Parsed Parse(std::span<const uint8_t> bytes, Values& out) {
    Parsed p;
    nlohmann::json doc;
    // Deeper containers are dropped as they are read (the parser itself does not recurse), so
    // no later step (quoting a bad value, freeing the document) can run out of stack.
    const nlohmann::json::parser_callback_t shallow =
        [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            return depth <= kMaxDepth || (event != nlohmann::json::parse_event_t::object_start &&
                                          event != nlohmann::json::parse_event_t::array_start);
        };
    try {
        doc = nlohmann::json::parse(bytes.begin(), bytes.end(), shallow);
    } catch (const nlohmann::json::exception& e) {
        p.unusable = "not JSON: " + PlainReason(e.what());
        return p;
    }
    if (!doc.is_object()) {
        p.unusable = "not a JSON object";
        return p;
    }
    for (const auto& [key, value] : doc.items()) {
        if (std::optional<int> v = AsInt32(value)) {
            out[key] = *v;
        } else if (p.badKeys.size() < kNamedBadKeys) {
            p.badKeys.push_back(Quote(key) + " is not a 32-bit integer (" + Quote(value) + ")");
            p.badNames.push_back(key.substr(0, kQuoted));
        } else {
            ++p.moreBadKeys;
        }
    }
    return p;
}

// A key that JSON takes as it is: printable ASCII, no quote or backslash.
bool IsPlainKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
}

// The file's text into `out`, as nlohmann's dump(2) lays it out (keys sorted, two spaces).
void Encode(const Values& values, std::string& out) {
    out.clear();
    if (!std::all_of(values.begin(), values.end(),
                     [](const auto& e) { return IsPlainKey(e.first); })) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values) doc[key] = value;
        out = doc.dump(2) + "\n";
        return;
    }
    out += values.empty() ? "{" : "{\n";
    for (auto it = values.begin(); it != values.end(); ++it) {
        out += "  \"";
        out += it->first;
        out += "\": ";
        char number[16];
        const auto end = std::to_chars(number, number + sizeof number, it->second).ptr;
        out.append(number, end);
        out += std::next(it) == values.end() ? "\n" : ",\n";
    }
    out += "}\n";
}

// What a write of the settings alone puts in the file: staged keys keep their disk value.
Values WithoutStaged(const SettingsState& s) {
    Values out;
    for (const auto& [key, value] : s.values) {
        if (!IsStaged(s, key)) {
            out[key] = value;
        } else if (auto it = s.disk.find(key); it != s.disk.end()) {
            out[key] = it->second;
        }
    }
    return out;
}

Files::Result WriteFile(const SettingsState& s, const Values& content) {
    Files::Result result = Files::CreateDirectory(*s.folder);
    std::string text;
    Encode(content, text);
    if (result) result = Files::WriteAllBytesAtomic(s.file, text);
    return result;
}

// A commit of this run that could not be finished decides what the file holds: it is finished
// (or found undone) and the file read again before a write goes over it, so that the staged
// keys keep the value that goes with the save file on disk.
bool Settle(SettingsState& s) {
    if (!AtomicWrite::HasPending(*s.folder)) return true;
    const Files::Result finished = AtomicWrite::FinishPending(*s.folder);
    if (!finished) {
        Log::WarningOnce(finished.error, "Cannot save settings: " + finished.error);
        return false;
    }
    Values onDisk;
    if (std::optional<std::vector<uint8_t>> bytes = Files::ReadAllBytes(s.file))
        Parse(*bytes, onDisk);
    s.disk = std::move(onDisk);
    std::erase_if(s.staged, [&](const std::string& key) {
        auto disk = s.disk.find(key);
        auto value = s.values.find(key);
        return disk != s.disk.end() && value != s.values.end() && disk->second == value->second;
    });
    return true;
}

void WriteThrough(SettingsState& s) {
    s.unsaved = true;
    if (!s.folder || !Settle(s)) return;
    const Values content = WithoutStaged(s);
    const Files::Result result = WriteFile(s, content);
    if (!result) {
        Log::WarningOnce(result.error, "Cannot save settings: " + result.error);
        return;
    }
    s.disk = content;
    s.unsaved = false;
}

bool Unstage(SettingsState& s, std::string_view key) {
    auto it = std::find(s.staged.begin(), s.staged.end(), key);
    if (it == s.staged.end()) return false;
    s.staged.erase(it);
    return true;
}

// Moves the file out of the way so that nothing it held is lost; says where, and notes why
// the file was not used.
std::string KeepAside(const fs::path& file, Settings::OpenReport& report,
                      Settings::OpenReport::Problem problem) {
    const Files::KeptAside kept = Files::KeepAside(file, ".bad", Settings::kKeptCopies);
    report.problem = problem;
    report.kept = kept.where;
    return kept ? "kept as " + kept.where.filename().string()
                : "it could not be moved aside (" + kept.error + ")";
}

void Load(SettingsState& s) {
    using Problem = Settings::OpenReport::Problem;
    const fs::path file = FileIn(*s.folder);
    if (!Files::Exists(file)) return;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Log::Warning("Settings file " + file.string() + " is not a file; " +
                     KeepAside(file, s.report, Problem::NotAFile) + "; starting with none");
        return;
    }
    const uintmax_t size = fs::file_size(file, ec);
    std::optional<std::vector<uint8_t>> bytes;
    if ((ec || size <= kMaxFileBytes) && !Files::ReadFaultInjected(file.native()))
        bytes = Files::ReadAllBytes(file);
    if (!ec && (size > kMaxFileBytes || (bytes && bytes->size() > kMaxFileBytes))) {
        Log::Warning("Settings file " + file.string() + " is " + std::to_string(size) +
                     " bytes, more than a settings file can be; " +
                     KeepAside(file, s.report, Problem::TooLarge) + "; starting with none");
        return;
    }
    if (!bytes) {
        // Out of the way, unread: the next write would otherwise replace what it holds.
        Log::Warning("Cannot read settings file " + file.string() + "; " +
                     KeepAside(file, s.report, Problem::Unreadable) + "; starting with none");
        return;
    }
    Values loaded;
    const Parsed parsed = Parse(*bytes, loaded);
    if (parsed.unusable) {
        Log::Warning("Settings file " + file.string() + " is damaged (" + *parsed.unusable + "); " +
                     KeepAside(file, s.report, Problem::Damaged) + "; starting with none");
        return;
    }
    s.values = loaded;
    s.disk = std::move(loaded);
    if (parsed.badKeys.empty()) return;
    // The file stays in place until its copy is safe beside it; only then are the readable
    // keys written back over it (a full disk keeps the file as it was).
    const Files::KeptAside copy = Files::KeepCopy(file, *bytes, ".bad", Settings::kKeptCopies);
    s.report.kept = copy.where;
    s.report.resetKeys = parsed.badNames;
    s.report.moreResetKeys = parsed.moreBadKeys;
    const std::string kept =
        copy ? "a copy of the file is kept as " + copy.where.filename().string()
             : "the file stays as it is: no copy of it could be made (" + copy.error + ")";
    for (const std::string& bad : parsed.badKeys)
        Log::Warning("Settings file " + file.string() + ": " + bad +
                     "; it falls back to its default, the other keys are kept (" + kept + ")");
    if (parsed.moreBadKeys > 0)
        Log::Warning("Settings file " + file.string() + ": " + std::to_string(parsed.moreBadKeys) +
                     " more keys are not 32-bit integers and fall back to their defaults");
    if (copy) WriteThrough(s);
}

}  // namespace

void Settings::Open(const fs::path& folder) {
    SettingsState& s = State();
    s.values.clear();
    s.disk.clear();
    s.staged.clear();
    s.isPreparing = false;
    s.unsaved = false;
    s.folder = folder;
    s.file = FileIn(folder);
    s.report = {};
    Load(s);
}

const Settings::OpenReport& Settings::LastOpen() {
    return State().report;
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Settings::SetInt(std::string_view key, int value) {
    SettingsState& s = State();
    // An explicit write wins over a staged value, and goes to the file at once.
    const bool wasStaged = Unstage(s, key);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == value && !s.unsaved && !wasStaged) return;
    if (it == s.values.end())
        s.values.emplace(std::string(key), value);
    else
        it->second = value;
    WriteThrough(s);
}

void Settings::Stage(std::string_view key, int value) {
    SettingsState& s = State();
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == value) return;  // nothing to commit
    if (it == s.values.end())
        s.values.emplace(std::string(key), value);
    else
        it->second = value;
    if (!IsStaged(s, key)) s.staged.emplace_back(key);
}

bool Settings::HasKey(std::string_view key) {
    return State().values.contains(key);
}

void Settings::DeleteKey(std::string_view key) {
    SettingsState& s = State();
    Unstage(s, key);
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

Files::Result Settings::PrepareCommit(AtomicWrite& write) {
    SettingsState& s = State();
    s.isPreparing = false;
    if (!s.folder || (s.values == s.disk && !s.unsaved)) return {};
    std::error_code ec;
    Files::Result result;
    if (!fs::is_directory(*s.folder, ec)) result = Files::CreateDirectory(*s.folder);
    if (!result) return result;
    Encode(s.values, s.text);
    result = write.Prepare(s.file, s.text);
    if (result) {
        s.preparing = s.values;
        s.isPreparing = true;
    }
    return result;
}

void Settings::FinishCommit(bool committed) {
    SettingsState& s = State();
    if (committed) {
        if (s.isPreparing) s.disk = s.preparing;
        if (s.disk == s.values) {
            s.staged.clear();
            s.unsaved = false;
        }
    }
    s.isPreparing = false;
}

std::optional<std::map<std::string, int>> Settings::ParseText(std::span<const uint8_t> bytes,
                                                              std::string& error) {
    if (bytes.size() > kMaxFileBytes) {
        error = std::to_string(bytes.size()) + " bytes is more than a settings file can be";
        return std::nullopt;
    }
    Values values;
    const Parsed parsed = Parse(bytes, values);
    if (parsed.unusable) {
        error = *parsed.unusable;
        return std::nullopt;
    }
    if (!parsed.badKeys.empty()) {
        error = parsed.badKeys.front();
        return std::nullopt;
    }
    return std::map<std::string, int>(values.begin(), values.end());
}

std::string Settings::Text(const std::map<std::string, int>& values) {
    std::string text;
    Encode(Values(values.begin(), values.end()), text);
    return text;
}

fs::path Settings::FilePath() {
    const SettingsState& s = State();
    return s.folder ? s.file : fs::path();
}

void Settings::ResetForTests() {
    state.ResetCurrent();
}

}  // namespace engine
