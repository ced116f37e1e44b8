// The browser build's entry point, the web page's counterpart of app/main.cpp. main() mounts the
// page's persistent storage (IndexedDB) as the data folder and returns; once the storage is read,
// fm_web_storage_ready opens the game's session there (GameSession, as a desktop run does), the
// window on the page's canvas and the game at its first scene, and WindowRunner hands the loop
// to the browser's animation frames. fm_web_state is the page's (and the browser test's) view of
// the running game: the state summary of a headless run (StateWriter) and the navigation.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/StateWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Log.h"
#include "engine/platform/StorageStatus.h"
#include "frontend/WindowRunner.h"
#include "frontend/web/WebPage.h"

namespace {

// The mount point of the browser's persistent storage: the save file and the settings.
constexpr const char* kDataFolder = "/data";

// The page's ?scene=NAME starts another scene than "Load" (as --scene does on the desktop);
// only plain names are taken.
std::string FirstScene() {
    char* asked =
        emscripten_run_script_string("new URLSearchParams(location.search).get('scene') || ''");
    std::string name = asked ? asked : "";
    const bool plain = !name.empty() && name.size() <= 64 &&
                       name.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                           "0123456789_") == std::string::npos;
    return plain ? name : app::Options().scene;
}

// What a desktop run reads from its command line, the page says: its storage, its address and
// its canvas.
app::Options PageOptions() {
    app::Options options;
    options.dataDir = kDataFolder;
    options.scene = FirstScene();
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        options.width = static_cast<int>(cssWidth);
        options.height = static_cast<int>(cssHeight);
    }
    return options;
}

nlohmann::json Vec(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

// The scene's navigation as the page sees it: mesh size and every agent.
nlohmann::json Navigation(engine::Scene& scene) {
    using namespace engine;
    nlohmann::json out = nlohmann::json::object();
    const NavigationWorld* world = scene.FindSystem<NavigationWorld>();
    out["built"] = world && world->IsBuilt() && !world->CurrentMesh().IsEmpty();
    out["triangles"] = world ? world->CurrentMesh().CalculateTriangulation().areas.size() : 0;
    nlohmann::json agents = nlohmann::json::array();
    for (NavMeshAgent* a : scene.FindObjectsOfType<NavMeshAgent>())
        agents.push_back({{"path", a->GetObject().Path()},
                          {"position", Vec(a->GetTransform().Position())},
                          {"onMesh", a->IsOnNavMesh()}});
    out["agents"] = std::move(agents);
    return out;
}

struct WebGame {
    frontend::WindowRunner window;
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> scenesLoaded;
    std::string state;  // the last fm_web_state answer, kept alive for the caller
};
WebGame* game = nullptr;

void Fail(const std::string& error) {
    app::GameSession::ReportError(std::cerr, error);
}

void Start() {
    using namespace engine;
    Log::Info("Frostmine " FROSTMINE_VERSION " starting in the browser");
    const app::Options options = PageOptions();
    std::string error;
    if (!app::GameSession::OpenDataFolder(options, error)) {
        Fail(error);
        return;
    }
    game = new WebGame();  // lives as long as the page
    frontend::WindowRunner::Config config;
    config.width = options.width;
    config.height = options.height;
    if (!game->window.Open(config, error)) {
        Fail(error);
        return;
    }
    game->engine = std::make_unique<Engine>(app::GameSession::GameScenes());
    game->engine->onSceneLoaded = [](const std::string& name) {
        game->scenesLoaded.push_back(name);
    };
    if (!game->engine->LoadSceneNow(options.scene, error)) {
        Fail(error);
        return;
    }
    game->window.Run(*game->engine);  // the browser calls the loop from here on
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fm_web_storage_ready(int ok, const char* why) {
    if (!ok)
        engine::StorageStatus::ReportFailure(std::string("browser storage is unavailable (") +
                                             (why ? why : "") +
                                             "): progress lasts as long as the page");
    try {
        Start();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

/// The page could not copy the data folder to IndexedDB (`why`: one plain line); the game reads
/// it from engine::StorageStatus to tell the player.
EMSCRIPTEN_KEEPALIVE void fm_web_storage_failed(const char* why) {
    engine::StorageStatus::ReportFailure(why ? why : "browser storage failed");
}

/// The page copied the data folder to IndexedDB.
EMSCRIPTEN_KEEPALIVE void fm_web_storage_stored() {
    engine::StorageStatus::ReportStored();
}

/// The running game as JSON: the state summary of a headless run (the game's own keys, scene,
/// frames, clock, stored settings, log, scenes loaded, whether a save file exists), the scene's
/// navigation, whether the page has the focus and whether the save reaches lasting storage.
EMSCRIPTEN_KEEPALIVE const char* fm_web_state() {
    using namespace engine;
    static std::string none = "{}";
    if (!game || !game->engine) return none.c_str();
    Scene* scene = game->engine->ActiveScene();
    nlohmann::json out =
        app::StateWriter::Build(scene ? scene->Name() : "", Time::FrameCount(), game->scenesLoaded);
    if (scene) out["navigation"] = Navigation(*scene);
    out["focused"] = game->window.Focused();
    out["storage"] = {{"failed", StorageStatus::Failed()}, {"reason", StorageStatus::Reason()}};
    game->state = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return game->state.c_str();
}

/// A path over the active scene's navigation mesh, as JSON: status (Complete, Partial,
/// Invalid), corners and length.
EMSCRIPTEN_KEEPALIVE const char* fm_web_nav_path(float fx, float fy, float fz, float tx, float ty,
                                                 float tz) {
    using namespace engine;
    static std::string answer;
    Scene* scene = game && game->engine ? game->engine->ActiveScene() : nullptr;
    NavMeshPath path;
    if (scene)
        scene->System<NavigationWorld>().Mesh().CalculatePath(Vec3(fx, fy, fz), Vec3(tx, ty, tz),
                                                              path);
    nlohmann::json corners = nlohmann::json::array();
    for (const Vec3& c : path.corners) corners.push_back(Vec(c));
    const char* status = path.status == NavMeshPath::Status::Complete  ? "Complete"
                         : path.status == NavMeshPath::Status::Partial ? "Partial"
                                                                       : "Invalid";
    answer =
        nlohmann::json{{"status", status}, {"corners", corners}, {"length", path.Length()}}.dump();
    return answer.c_str();
}

}  // extern "C"

int main() {
    fm_storage_mount(kDataFolder);
    return 0;  // the runtime stays: the game starts once the storage is read
}
