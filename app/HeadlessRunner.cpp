#include "app/HeadlessRunner.h"

#include <csignal>
#include <cstdio>
#include <optional>

#include <signal.h>
#include <ostream>

#include "app/GameSession.h"
#include "app/InputTimeline.h"
#include "app/OutputFile.h"
#include "app/StateWriter.h"
#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/GuideBot.h"
#include "app/autoplay/NewcomerBot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCapture.h"
#include "engine/render/Screen.h"

namespace app {

namespace {

// Same slack as the timeline: a run of S seconds takes the frames that reach S.
constexpr double kTimeTolerance = 1e-5;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    stopSignal = signal;
}

// SIGTERM and SIGINT end a run as a closed window does: the frame loop stops and the quit step
// (the save) runs. A second one stops the process at once. What was installed comes back after
// the run.
class StopSignals {
  public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction stop {};
        stop.sa_handler = OnStopSignal;
        sigemptyset(&stop.sa_mask);
        stop.sa_flags = SA_RESETHAND | SA_RESTART;
        ::sigaction(SIGTERM, &stop, &term_);
        ::sigaction(SIGINT, &stop, &interrupt_);
    }
    ~StopSignals() {
        ::sigaction(SIGTERM, &term_, nullptr);
        ::sigaction(SIGINT, &interrupt_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    static int Received() { return stopSignal; }

  private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

}  // namespace

int HeadlessRunner::Run(const Options& options, engine::Engine::SceneSource source,
                        std::ostream& out, std::ostream& err) {
    using namespace engine;

    // A bad timeline is a usage error: say so before anything runs or is written.
    InputTimeline timeline;
    if (options.input) {
        std::string error;
        std::optional<InputTimeline> loaded = InputTimeline::Load(*options.input, error);
        if (!loaded) {
            GameSession::ReportError(err, error);
            return CommandLine::kUsageError;
        }
        timeline = std::move(*loaded);
        if (!options.debug) {
            if (const InputTimeline::Action* a = timeline.FirstDebugKey()) {
                GameSession::ReportError(
                    err, options.input->string() + ":" + std::to_string(a->line) + ": the key \"" +
                             a->name + "\" is a debug key; it acts only with --debug");
                return CommandLine::kUsageError;
            }
        }
    }
    Application::SetDebugTools(options.debug);

    // From the data folder's lock on: a stop from now on still ends with the quit step.
    StopSignals signals;
    std::string error;
    if (!GameSession::OpenDataFolder(options, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }

    // No devices: the recorders take every sound and pulse, for the state summary.
    AudioDevice::SetCurrent(nullptr);
    Haptics::SetPlugin(nullptr);
    Haptics::SetView(&Haptics::Headless());
    // The shell is the desktop's (quit and full screen), recorded; a quit ends the run.
    AppShell::SetCurrent(nullptr);
    AppShell::Headless().calls.clear();
    AudioSettings::Apply();

    // Checked before the run, so a long run is not wasted on a picture that cannot be drawn.
    if (options.screenshot && !RenderCapture::Current()) {
        GameSession::ReportError(err, "--screenshot: this build cannot draw (no OpenGL front end)");
        return 1;
    }
    Screen::SetSize(options.width, options.height);

    Engine eng(std::move(source));
    std::optional<autoplay::AutoplayBot> bot;
    std::optional<autoplay::GuideBot> guided;
    std::optional<autoplay::NewcomerBot> newcomer;
    if (options.autoplay && options.autoplayGuide)
        guided.emplace(out);
    else if (options.autoplay && options.autoplayNewcomer)
        newcomer.emplace(out);
    else if (options.autoplay)
        bot.emplace(out);
    std::vector<std::string> scenesLoaded;
    eng.onSceneLoaded = [&scenesLoaded, &bot, &guided, &newcomer](const std::string& name) {
        scenesLoaded.push_back(name);
        if (bot) bot->SceneLoaded(name, Time::UnscaledNow());
        if (guided) guided->SceneLoaded(name, Time::UnscaledNow());
        if (newcomer) newcomer->SceneLoaded(name, Time::UnscaledNow());
    };
    if (!eng.LoadSceneNow(options.scene, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }

    const double start = Time::UnscaledNow();
    const int64_t frameLimit = options.FrameLimit();
    int64_t frames = 0;
    bool loadFailed = false;
    for (;;) {
        if (StopSignals::Received() || AppShell::Headless().QuitAsked()) break;
        const double elapsed = Time::UnscaledNow() - start;
        if (options.seconds ? elapsed >= *options.seconds - kTimeTolerance : frames >= frameLimit)
            break;
        const float dt = 1.0f / static_cast<float>(Application::EffectiveFrameRate());
        if (bot) bot->BeforeFrame(eng, Time::UnscaledNow());
        if (guided) guided->BeforeFrame(eng, Time::UnscaledNow());
        if (newcomer) newcomer->BeforeFrame(eng, Time::UnscaledNow());
        timeline.ApplyDue(elapsed + dt, eng);
        eng.Frame(dt);
        ++frames;
        // The engine has logged why; a run that could not reach its scene did not succeed.
        if (!eng.LastLoadError().empty()) {
            loadFailed = true;
            break;
        }
    }
    bool shotFailed = false;
    if (options.screenshot)
        shotFailed = !WriteScreenshot(eng, *options.screenshot, options.width, options.height, err);
    eng.Quit();
    if (bot) bot->Finish(Time::UnscaledNow());
    if (guided) guided->Finish(Time::UnscaledNow());
    if (newcomer) newcomer->Finish(Time::UnscaledNow());

    const std::string sceneName = eng.ActiveScene() ? eng.ActiveScene()->Name() : std::string();
    nlohmann::json state;
    if (options.stateOut) {
        state = StateWriter::Build(sceneName, frames, scenesLoaded);
        if (bot) state["autoplay"] = bot->Report();
        if (guided) state["autoplay"] = guided->Report();
        if (newcomer) state["autoplay"] = newcomer->Report();
    }
    if (options.stateOut && !StateWriter::Write(*options.stateOut, state, error)) {
        GameSession::ReportError(err, error);
        return 1;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", Time::UnscaledNow() - start);
    const int stoppedBy = StopSignals::Received();
    out << "frostmine: " << frames << " frames, " << seconds << " s, scene \"" << sceneName << "\""
        << (loadFailed ? ", stopped: a scene failed to load" : "")
        << (stoppedBy == SIGTERM  ? ", stopped by SIGTERM"
            : stoppedBy == SIGINT ? ", stopped by SIGINT"
                                  : "")
        << "\n";
    return loadFailed || shotFailed ? 1 : 0;
}

bool HeadlessRunner::WriteScreenshot(engine::Engine& eng, const std::filesystem::path& file,
                                     int width, int height, std::ostream& err) {
    using namespace engine;
    Scene* scene = eng.ActiveScene();
    RenderCapture::Request request;
    request.scene = scene;
    request.camera = scene ? Camera::Main(*scene) : nullptr;
    request.width = width;
    request.height = height;
    request.drawUi = true;
    std::string error;
    std::optional<Texture2D> picture = RenderCapture::Current()->Capture(request, error);
    if (!picture) {
        GameSession::ReportError(err, "--screenshot: " + error);
        return false;
    }
    const Files::Result written = OutputFile::Write(file, picture->EncodeToPNG());
    if (!written) {
        GameSession::ReportError(err, "--screenshot: " + written.error);
        return false;
    }
    return true;
}

}  // namespace app
