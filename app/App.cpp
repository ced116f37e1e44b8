/*
 * Turns the command line into options, prepares the process-wide state those options affect, and
 * hands over to the one runner or command that fits the mode. The log level and the asset root are
 * set before that hand-over, so the code behind it finds both in place. What the runner returns
 * becomes the exit code, and a standard exception thrown during the run becomes one error line and
 * exit code 1. Without FROSTMINE_HAS_FRONTEND, a window run only reports an error and a headless
 * run installs no renderer of its own.
 */
#include "app/App.h"

#include <exception>
#include <ostream>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/SaveCommand.h"
#include "app/ValidateCommand.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include "engine/render/RenderCapture.h"

#ifdef FROSTMINE_HAS_FRONTEND
#include "frontend/OffscreenRenderer.h"
#include "frontend/WindowRunner.h"
#endif

namespace app {

namespace {

// A headless run that wants a picture gets an offscreen renderer for the length of the run.
int RunHeadless(const Options& options, engine::Engine::SceneSource scenes, std::ostream& out,
                std::ostream& err) {
#ifdef FROSTMINE_HAS_FRONTEND
    std::unique_ptr<frontend::OffscreenRenderer> offscreen;
    engine::RenderCapture* previous = engine::RenderCapture::Current();
    if (options.screenshot) {
        std::string error;
        offscreen = frontend::OffscreenRenderer::Create(error);
        if (!offscreen) {
            GameSession::ReportError(err, "--screenshot: " + error);
            return 1;
        }
        // The slot holds a plain pointer while offscreen keeps ownership. HeadlessRunner refuses a
        // screenshot run when this slot is empty, so it has to be filled before Run is called.
        engine::RenderCapture::SetCurrent(offscreen.get());
    }
    // Declared after offscreen and so destroyed before it: the previous capture is back in the
    // slot before the renderer dies, also when the run throws. Without a screenshot, active is
    // false and the slot is left alone.
    struct Restore {
        engine::RenderCapture* previous;
        bool active;
        ~Restore() {
            if (active) engine::RenderCapture::SetCurrent(previous);
        }
    } restore{previous, offscreen != nullptr};
#endif
    return HeadlessRunner::Run(options, std::move(scenes), out, err);
}

// The window opens first, so when that fails the data folder has not been locked and no --pref
// value has been written. The data folder comes before the scene, which may then read the stored
// settings.
int RunWindow(const Options& options, engine::Engine::SceneSource scenes, std::ostream& err) {
#ifdef FROSTMINE_HAS_FRONTEND
    using namespace engine;
    frontend::WindowRunner window;
    std::string error;
    frontend::WindowRunner::Config config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    if (!window.Open(config, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }
    // Only a FileError is absorbed here, because the game can be played without a log file.
    try {
        Log::OpenFile(DataFolder::StatePath() / "frostmine.log");
    } catch (const FileError& e) {
        Log::Warning(std::string("No log file: ") + e.what());
    }
    Log::Info("Frostmine " FROSTMINE_VERSION " starting");
    if (!GameSession::OpenDataFolder(options, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }
    Application::SetDebugTools(options.debug);
    Engine eng(std::move(scenes));
    if (!eng.LoadSceneNow(options.scene, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }
    window.Run(eng);
    Log::CloseFile();
    return 0;
#else
    (void)options;
    (void)scenes;
    err << "frostmine: error: this build has no window support; run it with --headless\n";
    return 1;
#endif
}

// Where the game's assets are read from, for the modes that read them: --assets when given,
// else the folder this binary finds beside itself (or, with no search, what the caller set).
bool UseAssetsFolder(const Options& options,
                     const std::optional<engine::AssetsFolder::Search>& search, std::ostream& err) {
    // validate needs the root only when it has no folder of its own. With "validate --assets X"
    // the parser has already put X into validateDir, so needed is false and the asset database is
    // not touched.
    const bool needed = options.mode == Options::Mode::Window ||
                        options.mode == Options::Mode::Headless ||
                        (options.mode == Options::Mode::Validate && options.validateDir.empty());
    // With neither --assets nor a search, the root stays as the caller set it, and that counts as
    // success.
    if (!needed || (options.assetsDir.empty() && !search)) return true;
    std::string error;
    // --assets also works when the caller passed no search: Find then gets a default-constructed
    // one beside the explicit folder.
    const auto folder = engine::AssetsFolder::Find(
        options.assetsDir, search.value_or(engine::AssetsFolder::Search{}), error);
    if (!folder) {
        GameSession::ReportError(err, error);
        return false;
    }
    engine::AssetDatabase::SetRoot(*folder);
    return true;
}

}  // namespace

int App::Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
             engine::Engine::SceneSource scenes,
             const std::optional<engine::AssetsFolder::Search>& assets) {
    CommandLine::Result parsed = CommandLine::Parse(argc, argv, out, err);
    if (!parsed.options) return parsed.exitCode;
    // A reference into parsed, which lives until Run returns, so the runners can use it
    // throughout.
    const Options& options = *parsed.options;
    engine::Log::SetLevel(options.logLevel);
    if (!UseAssetsFolder(options, assets, err)) return 1;

    // Whatever the game throws ends the run with one line, never a crash.
    try {
        // Each mode returns from its own case. The return after the try block is therefore the
        // exit code for a caught exception.
        switch (options.mode) {
            case Options::Mode::Validate:
                return ValidateCommand::Run(options.validateDir, out, err);
            case Options::Mode::SaveDump:
                return SaveCommand::Dump(options.saveFile, out, err);
            case Options::Mode::SaveCheck:
                return SaveCommand::Check(options.saveFile, out, err);
            case Options::Mode::SaveExport:
                return SaveCommand::Export(options, out, err);
            case Options::Mode::SaveImport:
                return SaveCommand::Import(options, out, err);
            case Options::Mode::Headless:
                // An empty SceneSource tests false and selects the game's own scene files; a
                // filled one is moved on, so scenes must not be used after this.
                return RunHeadless(options, scenes ? std::move(scenes) : GameSession::GameScenes(),
                                   out, err);
            case Options::Mode::Window:
                return RunWindow(options, scenes ? std::move(scenes) : GameSession::GameScenes(),
                                 err);
        }
    } catch (const std::exception& e) {
        err << "frostmine: error: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace app
