/*
 * Reads the arguments in two stages. CLI11 first fills Raw and enforces the structure: known
 * names, required files, and options that need or exclude each other. The Read functions then
 * check the values and build Options, using the handles in Declared to tell an option that was
 * given from one left at its default. They are chained so that the first failure stops the rest
 * and leaves its message in error. Parse turns a failure from either stage into a usage message
 * and kUsageError.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include <CLI/CLI.hpp>

#include "app/OutputFile.h"
#include "game/persistence/StoredSettings.h"

namespace app {

namespace {

// Joined from adjacent literals when compiled, so FROSTMINE_VERSION must be defined as a string
// literal.
constexpr const char* kVersionLine = "frostmine " FROSTMINE_VERSION;

void UsageError(std::ostream& err, const std::string& what) {
    err << "frostmine: error: " << what << " (see frostmine --help)\n";
}

}  // namespace

// Splits at the first equals sign: "Coin=+5" gives {"Coin", 5}, while "Coin" and "=5" are refused
// for lacking a value or a key. In "A=B=1" the value is "B=1", which fails as a number. pref is
// written only on success.
bool CommandLine::ParsePref(const std::string& text, std::pair<std::string, int>& pref,
                            std::string& error) {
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
    // Each test catches its own case: ec reports "abc" or an overflow such as 3000000000, and end
    // != last reports leftovers as in "5x".
    if (value.empty() || ec != std::errc() || end != last) {
        error = "--pref " + text.substr(0, eq) + ": \"" + value + "\" is not a 32-bit integer";
        return false;
    }
    const std::string key = text.substr(0, eq);
    // A key without a known range passes with any 32-bit value; only keys that StoredSettings
    // knows are limited.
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
    // Overflow is let through here to get the range message below. For "99999999999999999999"
    // from_chars consumes all the digits, so end equals last and only ec tells of the problem;
    // "12x" stops early and is reported as no whole number.
    if (text.empty() || end != last ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "--frames must be a whole number of frames, got \"" + text + "\"";
        return false;
    }
    // On overflow from_chars leaves n at 0, so ec has to be tested as well as the range. A
    // negative count such as "-1" parses and is refused here.
    if (ec == std::errc::result_out_of_range || n < 0 || n > Options::kMaxFrames) {
        error = "--frames " + text + " is outside 0.." + std::to_string(Options::kMaxFrames);
        return false;
    }
    frames = n;
    return true;
}

bool CommandLine::ParseResolution(const std::string& text, int& width, int& height,
                                  std::string& error) {
    // Set up front because the failures below share this one message; success clears it again.
    error =
        "--resolution expects WxH with each side 1..16384 (e.g. 1280x720), got \"" + text + "\"";
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // Accepts a part only if the digits fill it completely. "1280x720" splits into 1280 and 720;
    // in "1280x720x2" the second part is "720x2", where parsing stops at the x, so it is refused.
    auto number = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && end == part.data() + part.size() && out >= 1 &&
               out <= 16384;
    };
    int w = 0, h = 0;
    const std::string_view all(text);
    if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return false;
    // Both sides are stored only once both are valid, so a failed call leaves the caller's size
    // unchanged.
    width = w;
    height = h;
    error.clear();
    return true;
}

namespace {

// The text of every flag and option as CLI11 fills it, before it is checked.
struct Raw {
    bool headless = false;
    std::string dataDir;
    // This default, not the one in Options, decides the scene: ReadStart copies the field whether
    // or not --scene was given. The help text shows it too.
    std::string scene = "Load";
    std::vector<std::string> prefs;
    // Kept as text so that ParseFrames can word its own errors; seconds is a double, so CLI11
    // itself refuses text that is no number.
    std::string frames;
    double seconds = 0;
    std::string input;
    std::string stateOut;
    std::string autoplay;
    std::string logLevel = "info";
    std::string screenshot;
    std::string resolution;
    bool fullscreen = false;
    bool debug = false;
    std::string validateDir;
    std::string assetsDir;
    // Shared by the four save subcommands, which works because exactly one of them can be given.
    std::string saveFile;
};

// The declared options and subcommands, asked afterwards which of them were given.
struct Declared {
    // The CLI::App in Parse owns what these pointers refer to, so they are valid only while it
    // lives. They are null until DeclareOptions and DeclareCommands have both run, which must
    // happen before a Read function uses them.
    CLI::Option* headless = nullptr;
    CLI::Option* dataDir = nullptr;
    CLI::Option* scene = nullptr;
    CLI::Option* pref = nullptr;
    CLI::Option* frames = nullptr;
    CLI::Option* seconds = nullptr;
    CLI::Option* input = nullptr;
    CLI::Option* stateOut = nullptr;
    CLI::Option* screenshot = nullptr;
    CLI::Option* resolution = nullptr;
    CLI::Option* fullscreen = nullptr;
    CLI::Option* autoplay = nullptr;
    CLI::Option* debug = nullptr;
    CLI::Option* assets = nullptr;
    CLI::App* validate = nullptr;
    CLI::App* save = nullptr;
    CLI::App* saveDump = nullptr;
    CLI::App* saveCheck = nullptr;
    CLI::App* saveExport = nullptr;
    CLI::App* saveImport = nullptr;

    /// The options that only a run of the game (window or headless) takes.
    std::vector<CLI::Option*> RunOptions() const {
        // ReadInspectCommand refuses exactly the options listed here, so a new run option has to
        // be added or validate and save would silently accept it. --assets is left out because
        // validate takes it.
        return {headless, dataDir,    scene,      pref,       frames,   seconds, input,
                stateOut, screenshot, resolution, fullscreen, autoplay, debug};
    }
    /// validate or save: a command that inspects files instead of running the game.
    bool InspectCommand() const { return validate->parsed() || save->parsed(); }
};

// The flags and options of a run (window or headless) and the shared --log-level and --assets.
void DeclareOptions(CLI::App& cli, Raw& raw, Declared& d) {
    // CLI11 keeps references to the fields of raw and fills them during the parse, so raw must
    // outlive that call.
    d.headless = cli.add_flag("--headless", raw.headless,
                              "Run without a window, audio or real time, with a fixed frame time");
    d.dataDir =
        cli.add_option("--data-dir", raw.dataDir,
                       "Folder for the save file and settings (default: $XDG_DATA_HOME/frostmine)")
            ->type_name("DIR");
    d.scene = cli.add_option("--scene", raw.scene, "Scene to start in")
                  ->type_name("NAME")
                  ->capture_default_str();
    // expected(1) gives each --pref one value, so it does not swallow the words after it, and
    // TakeAll collects repeats in the order given.
    d.pref = cli.add_option("--pref", raw.prefs,
                            "Store setting KEY as INT before the start (repeatable)")
                 ->type_name("KEY=INT")
                 ->expected(1)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    d.frames = cli.add_option("--frames", raw.frames, "Headless: frames to run (default 300)")
                   ->type_name("N");
    d.seconds =
        cli.add_option("--seconds", raw.seconds, "Headless: seconds of unscaled game time to run")
            ->type_name("S");
    d.input = cli.add_option("--input", raw.input,
                             "Headless: timeline of input actions, one JSON object a line")
                  ->type_name("FILE");
    d.stateOut = cli.add_option("--state-out", raw.stateOut,
                                "Headless: write the game's state as JSON at exit")
                     ->type_name("FILE");
    d.screenshot = cli.add_option("--screenshot", raw.screenshot,
                                  "Headless: draw the last frame offscreen and write it as PNG")
                       ->type_name("FILE");
    d.resolution = cli.add_option("--resolution", raw.resolution,
                                  "Window (or headless screen) size in pixels, default 1280x720")
                       ->type_name("WxH");
    d.fullscreen = cli.add_flag("--fullscreen", raw.fullscreen, "Start the window full screen");
    d.fullscreen->excludes(d.headless);
    d.debug = cli.add_flag("--debug", raw.debug,
                           "Developer's tools: the debug panel (\"d\") and the debug keys "
                           "r, t, space and c");
    // The value is optional: a bare --autoplay leaves the text empty, so count() is what tells it
    // from no --autoplay at all.
    d.autoplay =
        cli.add_option(
               "--autoplay", raw.autoplay,
               "Headless: a bot plays (mines, trades, builds, buys, walks into the portal); "
               "--autoplay=guide follows only the guidance marker, --autoplay=newcomer too "
               "but as a newcomer would (late, slower, stopping at a ring's edge)")
            ->type_name("[=guide|newcomer]")
            ->expected(0, 1);
    // No handle is kept, since ReadShared parses the text whether it was given or is the default.
    cli.add_option("--log-level", raw.logLevel, "debug, info, warning or error")
        ->type_name("LEVEL")
        ->capture_default_str();
    d.assets = cli.add_option("--assets", raw.assetsDir,
                              "Folder of the game's scenes, templates and other assets to use")
                   ->type_name("DIR");
    d.frames->excludes(d.seconds);
    // Since these need --headless, their counts are 0 in a window run, and ReadHeadless can run
    // for both modes without setting anything there.
    for (CLI::Option* o : {d.frames, d.seconds, d.input, d.stateOut, d.screenshot, d.autoplay})
        o->needs(d.headless);
}

// `validate [DIR]` and `save dump|check|export|import FILE`.
void DeclareCommands(CLI::App& cli, Raw& raw, Declared& d) {
    d.validate = cli.add_subcommand(
        "validate", "Check every scene and template for errors without running them");
    d.validate->add_option("DIR", raw.validateDir,
                           "Assets folder to check (default: the game's own)");
    d.validate->fallthrough();  // --log-level may come after the subcommand

    d.save = cli.add_subcommand(
        "save", "Inspect a save file, or take your progress to another computer or browser");
    // Exactly one subcommand must follow, which lets ReadInspectCommand treat "none of the other
    // three" as import.
    d.save->require_subcommand(1);
    // An option a command doesn't know climbs one parent at a time, so save and each subcommand
    // below it need this for "save export FILE --data-dir DIR" to reach the top level.
    d.save->fallthrough();
    d.saveDump = d.save->add_subcommand(
        "dump", "Print a save file as JSON: its objects and the save record");
    d.saveDump->add_option("FILE", raw.saveFile, "The save file")->required();
    d.saveDump->fallthrough();
    d.saveCheck = d.save->add_subcommand("check", "Say whether a save file loads, and why not");
    d.saveCheck->add_option("FILE", raw.saveFile, "The save file")->required();
    d.saveCheck->fallthrough();
    d.saveExport = d.save->add_subcommand(
        "export", "Write the data folder's save and settings into one file to import elsewhere");
    d.saveExport->add_option("FILE", raw.saveFile, "The file to write (new, or a file to replace)")
        ->required();
    d.saveExport->fallthrough();
    d.saveImport = d.save->add_subcommand(
        "import",
        "Replace the data folder's save and settings with an exported file's, once it checks out");
    d.saveImport->add_option("FILE", raw.saveFile, "A file written by save export")->required();
    d.saveImport->fallthrough();
}

// A folder made absolute against the working folder (kept as given when that fails).
std::filesystem::path AbsoluteFolder(const std::string& folder) {
    // The error_code overload reports failure instead of throwing, and the folder need not exist.
    // "saves" given in /tmp becomes /tmp/saves, and stays that even if the working folder changes
    // later.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? std::filesystem::path(folder) : absolute;
}

// What every mode reads: the log level and the assets folder.
bool ReadShared(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    if (!engine::Log::ParseLevel(raw.logLevel, o.logLevel)) {
        error = "--log-level must be debug, info, warning or error, got \"" + raw.logLevel + "\"";
        return false;
    }
    if (d.assets->count() > 0) {
        // An empty assetsDir means the game's own assets, so an explicit empty value is refused
        // instead of quietly meaning the default.
        if (raw.assetsDir.empty()) {
            error = "--assets needs a folder";
            return false;
        }
        o.assetsDir = AbsoluteFolder(raw.assetsDir);
    }
    return true;
}

// validate and save: the mode and its folder or file; no option of a run.
bool ReadInspectCommand(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    const bool validate = d.validate->parsed();
    if (validate && !raw.validateDir.empty() && d.assets->count() > 0) {
        error = "validate takes its folder either as DIR or as --assets, not both";
        return false;
    }
    const std::string command = validate ? "validate" : "save";
    // Export and import work on a data folder, as a run does; nothing else of a run applies.
    const bool transfer = d.saveExport->parsed() || d.saveImport->parsed();
    // CLI11 accepts run options beside a subcommand, so they are refused here. count() asks
    // whether one was given, not whether it changed anything: "validate --scene Load" is an error
    // although Load is the default.
    for (CLI::Option* opt : d.RunOptions()) {
        if (transfer && opt == d.dataDir) continue;
        if (opt->count() > 0) {
            error = command + " takes no " + opt->get_name() + " option";
            return false;
        }
    }
    if (!validate) {
        if (d.assets->count() > 0) {
            error = "save takes no --assets option";
            return false;
        }
        o.mode = d.saveDump->parsed()     ? Options::Mode::SaveDump
                 : d.saveCheck->parsed()  ? Options::Mode::SaveCheck
                 : d.saveExport->parsed() ? Options::Mode::SaveExport
                                          : Options::Mode::SaveImport;
        // required() only ensures that an argument is present; it can still be an empty string.
        if (raw.saveFile.empty()) {
            error = "save needs a file name";
            return false;
        }
        o.saveFile = raw.saveFile;
        // Only export and import can get here with --data-dir; for dump and check the loop above
        // has refused it. When it is absent, dataDir stays unset and the default folder applies.
        if (transfer && d.dataDir->count() > 0) {
            if (raw.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            o.dataDir = AbsoluteFolder(raw.dataDir);
        }
        return true;
    }
    o.mode = Options::Mode::Validate;
    // Relies on ReadShared having filled assetsDir, already absolute. DIR is kept as typed, and
    // with neither given the path stays empty, which stands for the game's own assets.
    o.validateDir = raw.validateDir.empty() ? o.assetsDir : std::filesystem::path(raw.validateDir);
    return true;
}

// Where a run starts: data folder, scene and the stored settings written before it.
bool ReadStart(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    if (d.dataDir->count() > 0) {
        if (raw.dataDir.empty()) {
            error = "--data-dir needs a folder";
            return false;
        }
        o.dataDir = AbsoluteFolder(raw.dataDir);
    }
    if (raw.scene.empty()) {
        error = "--scene needs a scene name";
        return false;
    }
    o.scene = raw.scene;
    // Order is kept because GameSession stores the values in turn: after "Coin=1" and "Coin=5",
    // the 5 is written last. The first bad entry ends the parse.
    for (const std::string& text : raw.prefs) {
        std::pair<std::string, int> pref;
        if (!CommandLine::ParsePref(text, pref, error)) return false;
        o.prefs.push_back(pref);
    }
    return true;
}

// How long a headless run lasts and what it reads and writes besides the game.
bool ReadHeadless(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    // Left unset when not given, because FrameLimit tells the two apart: "--frames 0" runs no
    // frames, while no --frames and no --seconds means 300.
    if (d.frames->count() > 0) {
        int64_t n = 0;
        if (!CommandLine::ParseFrames(raw.frames, n, error)) return false;
        o.frames = n;
    }
    if (d.seconds->count() > 0) {
        // NaN compares false with everything, so the two range tests alone would let it pass.
        if (!std::isfinite(raw.seconds) || raw.seconds < 0 || raw.seconds > Options::kMaxSeconds) {
            char most[32];
            // Prints the limit as 3000000; std::to_string would add six decimals to a double.
            std::snprintf(most, sizeof most, "%.0f", Options::kMaxSeconds);
            error = std::string("--seconds must be a number of seconds in 0..") + most;
            return false;
        }
        o.seconds = raw.seconds;
    }
    if (d.input->count() > 0) o.input = raw.input;
    if (d.stateOut->count() > 0) o.stateOut = raw.stateOut;
    if (d.screenshot->count() > 0) {
        if (raw.screenshot.empty()) {
            error = "--screenshot needs a file name";
            return false;
        }
        o.screenshot = raw.screenshot;
    }
    // Said before the run, which may be long, rather than after it.
    if (o.stateOut) error = OutputFile::Check("--state-out", *o.stateOut);
    // Skipped after a --state-out problem, so that the first message is not overwritten.
    if (error.empty() && o.screenshot) error = OutputFile::Check("--screenshot", *o.screenshot);
    // error doubles as the result, which works only because it is empty on entry: the steps before
    // this one either leave it empty or end the chain.
    return error.empty();
}

// The screen and who plays.
bool ReadScreenAndPlayer(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    // Writes straight into the options; without --resolution they keep their 1280x720.
    if (d.resolution->count() > 0 &&
        !CommandLine::ParseResolution(raw.resolution, o.width, o.height, error))
        return false;
    o.fullscreen = raw.fullscreen;
    o.debug = raw.debug;
    if (d.autoplay->count() > 0) {
        if (!raw.autoplay.empty() && raw.autoplay != "guide" && raw.autoplay != "newcomer") {
            error = "--autoplay takes no value, \"guide\" or \"newcomer\", got \"" + raw.autoplay +
                    "\"";
            return false;
        }
        o.autoplay = true;
        // At most one of these two is true. With both false, HeadlessRunner starts the bot that
        // plays the whole game.
        o.autoplayGuide = raw.autoplay == "guide";
        o.autoplayNewcomer = raw.autoplay == "newcomer";
    }
    return true;
}

// A run of the game, in a window or headless.
bool ReadRun(const Raw& raw, const Declared& d, Options& o, std::string& error) {
    o.mode = raw.headless ? Options::Mode::Headless : Options::Mode::Window;
    // The short-circuit stops at the first failing step, so error holds that step's message only.
    return ReadStart(raw, d, o, error) && ReadHeadless(raw, d, o, error) &&
           ReadScreenAndPlayer(raw, d, o, error);
}

}  // namespace

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
    CLI::App cli(
        "Frostmine: mine crystals on snowy islands, trade gems for coins, build your way on.",
        "frostmine");
    cli.set_version_flag("--version", kVersionLine, "Print the version and exit");
    Raw raw;
    Declared declared;
    DeclareOptions(cli, raw, declared);
    DeclareCommands(cli, raw, declared);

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
    std::string error;
    // ReadShared goes first because ReadInspectCommand uses the assetsDir it fills. InspectCommand
    // then picks one branch, so run values are never read for validate or save.
    const bool read = ReadShared(raw, declared, o, error) &&
                      (declared.InspectCommand() ? ReadInspectCommand(raw, declared, o, error)
                                                 : ReadRun(raw, declared, o, error));
    if (!read) {
        UsageError(err, error);
        return {std::nullopt, kUsageError};
    }
    // Options owns its strings and paths, so the result stays valid after cli and raw are gone.
    return {o, 0};
}

}  // namespace app
