#include "engine/platform/Log.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

#include "engine/platform/ProcessState.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    Log::Level level = Log::Level::Info;
    bool echoStderr = true;
    std::ofstream file;
    std::set<std::string, std::less<>> warnedOnce;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

}  // namespace

void Log::Write(Level level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level < s.level) return;
    std::string line = OneLine(text);
    if (s.file.is_open()) {
        s.file << LevelName(level) << ": " << line << '\n';
        s.file.flush();  // a crash should not take the last lines with it
    }
    if (s.echoStderr && level >= Level::Warning)
        std::cerr << LevelName(level) << ": " << line << '\n';
    s.lines.push_back(std::move(line));
}

void Log::WarningOnce(std::string_view key, std::string_view line) {
    bool first = false;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        first = s.warnedOnce.emplace(key).second;
    }
    Write(first ? Level::Warning : Level::Debug, line);
}

const std::vector<std::string>& Log::Lines() {
    return State().lines;
}

void Log::Clear() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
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

bool Log::OpenFile(const std::filesystem::path& path) {
    std::string problem;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        s.file.close();
        s.file.clear();
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        s.file.open(path, std::ios::app);
        if (!s.file.is_open()) {
            int err = errno;
            s.file.clear();
            problem = "Cannot open log file " + path.string() + ": " +
                      (ec ? ec.message() : std::string(std::strerror(err)));
        }
    }
    if (problem.empty()) return true;
    Warning(problem);
    return false;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.close();
    State().file.clear();
}

void Log::ResetForTests() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.warnedOnce.clear();
    s.level = Level::Info;
    s.echoStderr = true;
    s.file.close();
    s.file.clear();
}

// First of all: the log file lies in the data folder and is closed before the folder is let go.
FM_PROCESS_STATE("engine/platform Log", &Log::ResetForTests, ProcessState::Order::Log);

}  // namespace engine
