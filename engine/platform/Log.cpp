#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/Context.h"
#include "engine/platform/FileChecks.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The log file: appended with one write per line, so a crash loses at most the line being
// written, and moved aside when it reaches its size.
struct LogFile {
    int fd = -1;
    fs::path path;
    uint64_t size = 0;
    uint64_t maxBytes = Log::kMaxFileBytes;

    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    size_t keptBytes = 0;
    uint64_t dropped = 0;
    Log::Level level = Log::Level::Info;
    bool echoStderr = true;
    LogFile file;
    std::set<std::string, std::less<>> warnedOnce;

    ~LogState() { file.Close(); }
};

// Back to the start state in place: the lock stays where callers may be waiting on it.
void Restart(LogState& s) {
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.keptBytes = 0;
    s.dropped = 0;
    s.warnedOnce.clear();
    s.level = Log::Level::Info;
    s.echoStderr = true;
    s.file.Close();
}

// First of all: the log file lies in the data folder and is closed before the folder is let go.
constinit ContextSlot<LogState> state{"engine/platform Log", Context::Order::Log, &Restart};
FM_CONTEXT_SLOT(state);

LogState& State() {
    return *state;
}

std::string OneLine(std::string_view text) {
    size_t cut = text.size() > Log::kMaxLineLength ? Log::kMaxLineLength : text.size();
    // Not inside a character of several bytes: the state summary's JSON wants whole ones.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string line(text.substr(0, cut));
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    if (cut < text.size()) line += " ... (" + std::to_string(text.size() - cut) + " more bytes)";
    return line;
}

// Opens `path` for appending, never through a link and never into a file with a second name
// (the log would grow someone else's file). "" or the reason it cannot be used.
std::string OpenAppend(LogFile& f, const fs::path& path, bool fresh) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink != 1))
        return S_ISREG(st.st_mode) ? "it has a second name (a hard link)"
                                   : "it is " + FileChecks::KindOf(st.st_mode) + ", not a file";
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                      O_CLOEXEC | (fresh ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return errno == ELOOP ? "it is a symbolic link, not a file" : std::strerror(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return "it is not a plain file with one name";
    }
    f.fd = fd;
    f.path = path;
    f.size = static_cast<uint64_t>(st.st_size);
    return "";
}

// Moves the full file to NAME.1 (the rename replaces whatever is there, never following it)
// and begins an empty one; on failure the file stays closed.
void Rotate(LogFile& f) {
    const fs::path path = f.path;
    f.Close();
    fs::path old = path;
    old += ".1";
    if (::rename(path.c_str(), old.c_str()) != 0) return;
    OpenAppend(f, path, true);
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk costs the log, never the game
        done += static_cast<size_t>(n);
    }
}

void Keep(LogState& s, std::string line) {
    s.keptBytes += line.size();
    s.lines.push_back(std::move(line));
    while (s.lines.size() > Log::kMaxKeptLines ||
           (s.keptBytes > Log::kMaxKeptBytes && s.lines.size() > 1)) {
        s.keptBytes -= s.lines.front().size();
        s.lines.pop_front();
        ++s.dropped;
    }
}

}  // namespace

void Log::Write(Level level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level < s.level) return;
    std::string line = OneLine(text);
    if (s.file.fd >= 0) {
        const std::string entry = std::string(LevelName(level)) + ": " + line + '\n';
        if (s.file.size > 0 && s.file.size + entry.size() > s.file.maxBytes) Rotate(s.file);
        if (s.file.fd >= 0) {
            WriteAll(s.file.fd, entry);
            s.file.size += entry.size();
        }
    }
    if (s.echoStderr && level >= Level::Warning)
        std::cerr << LevelName(level) << ": " << line << '\n';
    Keep(s, std::move(line));
}

void Log::WarningOnce(std::string_view key, std::string_view line) {
    bool first = false;
    {
        // This scope ends before Write, which takes the same mutex and would otherwise deadlock.
        // The key counts as seen even when the threshold then drops the warning.
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        first = s.warnedOnce.emplace(key).second;
    }
    Write(first ? Level::Warning : Level::Debug, line);
}

std::vector<std::string> Log::Lines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

uint64_t Log::DroppedLines() {
    std::lock_guard lock(State().mutex);
    return State().dropped;
}

void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.keptBytes = 0;
    s.dropped = 0;
}

void Log::SetLevel(Level level) {
    std::lock_guard lock(State().mutex);
    State().level = level;
}

Log::Level Log::GetLevel() {
    std::lock_guard lock(State().mutex);
    return State().level;
}

bool Log::ParseLevel(std::string_view text, Level& level) {
    // The match is exact and case-sensitive: "warning" is accepted, "Warning" is not.
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error}) {
        if (text == LevelName(l)) {
            level = l;
            return true;
        }
    }
    return false;
}

std::string_view Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().echoStderr = on;
}

bool Log::OpenFile(const fs::path& path, uint64_t maxBytes) {
    std::string problem;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        s.file.Close();
        s.file.maxBytes = maxBytes;
        std::error_code ec;
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        if (const std::string why = OpenAppend(s.file, path, false); !why.empty()) {
            problem = "Cannot open log file " + path.string() + ": " + (ec ? ec.message() : why);
        } else if (s.file.size >= maxBytes) {
            Rotate(s.file);
            if (s.file.fd < 0) problem = "Cannot begin a new log file at " + path.string();
        }
    }
    if (problem.empty()) return true;
    Warning(problem);
    return false;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.Close();
}

void Log::ResetForTests() {
    state.ResetCurrent();
}

}  // namespace engine
