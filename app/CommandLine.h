// CommandLine: the game's flags and subcommands, read into Options. Parsing never exits the
// process and never prints more than one line per problem, so tests can drive it in-process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace app {

/// Everything the command line asked for.
struct Options {
    enum class Mode { Window, Headless, Validate, SaveDump, SaveCheck, SaveExport, SaveImport };

    /// Frames a headless run takes when neither --frames nor --seconds is given (10 s at 30 fps).
    static constexpr int64_t kDefaultFrames = 300;
    /// The longest headless run: about five weeks of game time at 30 frames a second.
    static constexpr int64_t kMaxFrames = 100'000'000;
    static constexpr double kMaxSeconds = 3'000'000;

    Mode mode = Mode::Window;
    std::optional<std::filesystem::path> dataDir;  // absolute once parsed
    std::string scene = "Load";
    std::vector<std::pair<std::string, int>> prefs;  // in command-line order
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> stateOut;
    std::optional<std::filesystem::path> screenshot;  // headless: PNG of the last frame
    int width = 1280;                                 // window or headless screen size in pixels
    int height = 720;
    bool fullscreen = false;
    bool autoplay = false;          // headless: the autoplay bot plays
    bool autoplayGuide = false;     // --autoplay=guide: the bot follows only the guidance marker
    bool autoplayNewcomer = false;  // --autoplay=newcomer: as guide, but slow to read it
    bool debug = false;             // --debug: the debug panel and keys
    engine::Log::Level logLevel = engine::Log::Level::Info;
    std::filesystem::path validateDir;  // empty: the game's own assets folder
    std::filesystem::path assetsDir;    // --assets: empty means the game's own
    std::filesystem::path saveFile;     // save dump / check: the save; export / import: the bundle

    /// Frames to run when the run is bounded by a frame count (the default when neither is set).
    int64_t FrameLimit() const { return frames.value_or(seconds ? 0 : kDefaultFrames); }
};

class CommandLine {
  public:
    /// Outcome of a parse: options to run with, or an exit code (help, version, bad arguments).
    struct Result {
        std::optional<Options> options;
        int exitCode = 0;
    };

    /// Exit code for arguments the game does not understand.
    static constexpr int kUsageError = 2;

    /// Reads argv. Help and version go to `out` (exit 0); a bad argument is one line on `err`
    /// (exit kUsageError).
    static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    /// Reads "WxH" (each 1..16384, e.g. "1280x720"); false with `error` otherwise.
    static bool ParseResolution(const std::string& text, int& width, int& height,
                                std::string& error);
    /// Reads "KEY=INT" (a 32-bit integer, nothing after it, inside the key's range when the game
    /// knows the key: Level 1 and up, Coin 0 and up, upgrade levels up to their tables); false
    /// with `error` otherwise.
    static bool ParsePref(const std::string& text, std::pair<std::string, int>& pref,
                          std::string& error);
    /// Reads a whole number of frames, 0..Options::kMaxFrames; false with `error` otherwise.
    static bool ParseFrames(const std::string& text, int64_t& frames, std::string& error);
};

}  // namespace app
