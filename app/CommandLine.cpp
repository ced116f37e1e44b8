#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include <CLI/CLI.hpp>

#include "game/persistence/StoredSettings.h"

namespace app {

namespace {

constexpr const char* kVersionLine = "frostmine " FROSTMINE_VERSION;

void UsageError(std::ostream& err, const std::string& what) {
    err << "frostmine: error: " << what << " (see frostmine --help)\n";
}

}  // namespace

bool CommandLine::ParsePref(const std::string& text, std::pair<std::string, int>& pref, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--pref expects KEY=INT, got \"" + text + "\"";
        return false;
    }
    const std::string value = text.substr(eq + 1);
    int number = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (!value.empty() && *first == '+') ++first;  // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(first, last, number);
    if (value.empty() || ec != std::errc() || end != last) {
        error = "--pref " + text.substr(0, eq) + ": \"" + value + "\" is not a 32-bit integer";
        return false;
    }
    const std::string key = text.substr(0, eq);
    if (const auto range = game::StoredSettings::RangeOf(key); range && !range->Contains(number)) {
        error = "--pref " + key + ": " + value + " is outside " + range->Text();
        return false;
    }
    pref = {key, number};
    return true;
}

bool CommandLine::ParseFrames(const std::string& text, int64_t& frames, std::string& error) {
    int64_t n = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    if (text.empty() || end != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "--frames must be a whole number of frames, got \"" + text + "\"";
        return false;
    }
    if (ec == std::errc::result_out_of_range || n < 0 || n > Options::kMaxFrames) {
        error = "--frames " + text + " is outside 0.." + std::to_string(Options::kMaxFrames);
        return false;
    }
    frames = n;
    return true;
}

bool CommandLine::ParseResolution(const std::string& text, int& width, int& height, std::string& error) {
    error = "--resolution expects WxH with each side 1..16384 (e.g. 1280x720), got \"" + text + "\"";
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto number = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && end == part.data() + part.size() && out >= 1 && out <= 16384;
    };
    int w = 0, h = 0;
    const std::string_view all(text);
    if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return false;
    width = w;
    height = h;
    error.clear();
    return true;
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli("Frostmine: mine crystals on snowy islands, trade gems for coins, build your way on.",
                 "frostmine");
    cli.set_version_flag("--version", kVersionLine, "Print the version and exit");

    bool headless = false;
    std::string dataDir;
    std::string scene = "Load";
    std::vector<std::string> prefs;
    std::string frames;
    double seconds = 0;
    std::string input;
    std::string stateOut;
    std::string autoplay;
    std::string logLevel = "info";
    std::string screenshot;
    std::string resolution;
    bool fullscreen = false;
    std::string validateDir;
    std::string assetsDir;

    CLI::Option* headlessOpt =
        cli.add_flag("--headless", headless, "Run without a window, audio or real time, with a fixed frame time");
    CLI::Option* dataDirOpt =
        cli.add_option("--data-dir", dataDir, "Folder for the save file and settings (default: $XDG_DATA_HOME/frostmine)")->type_name("DIR");
    CLI::Option* sceneOpt = cli.add_option("--scene", scene, "Scene to start in")->type_name("NAME")->capture_default_str();
    CLI::Option* prefOpt = cli.add_option("--pref", prefs, "Store setting KEY as INT before the start (repeatable)")
                               ->type_name("KEY=INT")
                               ->expected(1)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* framesOpt =
        cli.add_option("--frames", frames, "Headless: frames to run (default 300)")->type_name("N");
    CLI::Option* secondsOpt = cli.add_option("--seconds", seconds, "Headless: seconds of unscaled game time to run")->type_name("S");
    CLI::Option* inputOpt = cli.add_option("--input", input, "Headless: timeline of input actions, one JSON object a line")->type_name("FILE");
    CLI::Option* stateOutOpt = cli.add_option("--state-out", stateOut, "Headless: write the game's state as JSON at exit")->type_name("FILE");
    CLI::Option* screenshotOpt =
        cli.add_option("--screenshot", screenshot, "Headless: draw the last frame offscreen and write it as PNG")->type_name("FILE");
    CLI::Option* resolutionOpt =
        cli.add_option("--resolution", resolution, "Window (or headless screen) size in pixels, default 1280x720")->type_name("WxH");
    CLI::Option* fullscreenOpt = cli.add_flag("--fullscreen", fullscreen, "Start the window full screen");
    fullscreenOpt->excludes(headlessOpt);
    CLI::Option* autoplayOpt =
        cli.add_option("--autoplay", autoplay,
                       "Headless: a bot plays (mines, trades, builds, buys, walks into the portal); "
                       "--autoplay=guide follows only the guidance marker")
            ->type_name("[=guide]")
            ->expected(0, 1);
    cli.add_option("--log-level", logLevel, "debug, info, warning or error")->type_name("LEVEL")->capture_default_str();
    CLI::Option* assetsOpt =
        cli.add_option("--assets", assetsDir, "Folder of the game's scenes, templates and other assets to use")
            ->type_name("DIR");
    framesOpt->excludes(secondsOpt);
    for (CLI::Option* o : {framesOpt, secondsOpt, inputOpt, stateOutOpt, screenshotOpt, autoplayOpt}) o->needs(headlessOpt);

    CLI::App* validate = cli.add_subcommand("validate", "Check every scene and template for errors without running them");
    validate->add_option("DIR", validateDir, "Assets folder to check (default: the game's own)");
    validate->fallthrough();  // --log-level may come after the subcommand

    std::string saveFile;
    CLI::App* save = cli.add_subcommand("save", "Inspect a save file without changing it");
    save->require_subcommand(1);
    save->fallthrough();
    CLI::App* saveDump = save->add_subcommand("dump", "Print a save file as JSON: its objects and the save record");
    saveDump->add_option("FILE", saveFile, "The save file")->required();
    saveDump->fallthrough();
    CLI::App* saveCheck = save->add_subcommand("check", "Say whether a save file loads, and why not");
    saveCheck->add_option("FILE", saveFile, "The save file")->required();
    saveCheck->fallthrough();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        cli.exit(e, out, err);
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        UsageError(err, e.what());
        return {std::nullopt, kUsageError};
    }

    Options o;
    if (!engine::Log::ParseLevel(logLevel, o.logLevel)) {
        UsageError(err, "--log-level must be debug, info, warning or error, got \"" + logLevel + "\"");
        return {std::nullopt, kUsageError};
    }
    if (assetsOpt->count() > 0) {
        if (assetsDir.empty()) {
            UsageError(err, "--assets needs a folder");
            return {std::nullopt, kUsageError};
        }
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(assetsDir, ec);
        o.assetsDir = ec ? std::filesystem::path(assetsDir) : absolute;
    }
    if (validate->parsed() && !validateDir.empty() && assetsOpt->count() > 0) {
        UsageError(err, "validate takes its folder either as DIR or as --assets, not both");
        return {std::nullopt, kUsageError};
    }
    if (validate->parsed() || save->parsed()) {
        const std::string command = validate->parsed() ? "validate" : "save";
        for (CLI::Option* opt : {headlessOpt, dataDirOpt, sceneOpt, prefOpt, framesOpt, secondsOpt, inputOpt,
                                 stateOutOpt, screenshotOpt, resolutionOpt, fullscreenOpt, autoplayOpt}) {
            if (opt->count() > 0) {
                UsageError(err, command + " takes no " + opt->get_name() + " option");
                return {std::nullopt, kUsageError};
            }
        }
    }
    if (save->parsed()) {
        if (assetsOpt->count() > 0) {
            UsageError(err, "save takes no --assets option");
            return {std::nullopt, kUsageError};
        }
        o.mode = saveDump->parsed() ? Options::Mode::SaveDump : Options::Mode::SaveCheck;
        o.saveFile = saveFile;
        return {o, 0};
    }
    if (validate->parsed()) {
        o.mode = Options::Mode::Validate;
        o.validateDir = validateDir.empty() ? o.assetsDir : std::filesystem::path(validateDir);
        return {o, 0};
    }

    o.mode = headless ? Options::Mode::Headless : Options::Mode::Window;
    if (dataDirOpt->count() > 0) {
        if (dataDir.empty()) {
            UsageError(err, "--data-dir needs a folder");
            return {std::nullopt, kUsageError};
        }
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(dataDir, ec);
        o.dataDir = ec ? std::filesystem::path(dataDir) : absolute;
    }
    if (scene.empty()) {
        UsageError(err, "--scene needs a scene name");
        return {std::nullopt, kUsageError};
    }
    o.scene = scene;
    for (const std::string& text : prefs) {
        std::pair<std::string, int> pref;
        std::string error;
        if (!ParsePref(text, pref, error)) {
            UsageError(err, error);
            return {std::nullopt, kUsageError};
        }
        o.prefs.push_back(pref);
    }
    if (framesOpt->count() > 0) {
        int64_t n = 0;
        std::string error;
        if (!ParseFrames(frames, n, error)) {
            UsageError(err, error);
            return {std::nullopt, kUsageError};
        }
        o.frames = n;
    }
    if (secondsOpt->count() > 0) {
        if (!std::isfinite(seconds) || seconds < 0 || seconds > Options::kMaxSeconds) {
            char most[32];
            std::snprintf(most, sizeof most, "%.0f", Options::kMaxSeconds);
            UsageError(err, std::string("--seconds must be a number of seconds in 0..") + most);
            return {std::nullopt, kUsageError};
        }
        o.seconds = seconds;
    }
    if (inputOpt->count() > 0) o.input = input;
    if (stateOutOpt->count() > 0) o.stateOut = stateOut;
    if (screenshotOpt->count() > 0) {
        if (screenshot.empty()) {
            UsageError(err, "--screenshot needs a file name");
            return {std::nullopt, kUsageError};
        }
        o.screenshot = screenshot;
    }
    if (resolutionOpt->count() > 0) {
        std::string error;
        if (!ParseResolution(resolution, o.width, o.height, error)) {
            UsageError(err, error);
            return {std::nullopt, kUsageError};
        }
    }
    o.fullscreen = fullscreen;
    if (autoplayOpt->count() > 0) {
        if (!autoplay.empty() && autoplay != "guide") {
            UsageError(err, "--autoplay takes no value or \"guide\", got \"" + autoplay + "\"");
            return {std::nullopt, kUsageError};
        }
        o.autoplay = true;
        o.autoplayGuide = autoplay == "guide";
    }
    return {o, 0};
}

}  // namespace app
