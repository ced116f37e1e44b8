// The browser build's entry point. main() mounts the page's persistent storage (IndexedDB) as
// the data folder and returns; once the storage is read, fm_web_storage_ready opens the window
// (the page's canvas), the stored settings and the game at its "Load" scene, and WindowRunner
// hands the loop to the browser's animation frames. fm_web_state is the page's (and the browser
// test's) view of the running game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/StateReport.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "frontend/WindowRunner.h"
#include "frontend/web/WebPage.h"

namespace {

// The mount point of the browser's persistent storage: the save file and the settings.
constexpr const char* kDataFolder = "/data";
constexpr const char* kFirstScene = "Load";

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
    return plain ? name : kFirstScene;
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
    std::string state;  // the last fm_web_state answer, kept alive for the caller
};
WebGame* game = nullptr;

void Fail(const std::string& error) {
    std::cerr << "frostmine: error: " << error << std::endl;
}

void Start() {
    using namespace engine;
    Log::Info("Frostmine " FROSTMINE_VERSION " starting in the browser");
    DataFolder::SetOverride(kDataFolder);
    try {
        // One page at a time uses the folder: finish (or drop) what a closed page left first.
        const std::filesystem::path folder = DataFolder::EnsureExists();
        AtomicWrite::RecoverFolder(folder);
        Settings::Open(folder);
    } catch (const FileError& e) {
        Fail(e.what());
        return;
    }
    game = new WebGame();  // lives as long as the page
    std::string error;
    frontend::WindowRunner::Config config;
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        config.width = static_cast<int>(cssWidth);
        config.height = static_cast<int>(cssHeight);
    }
    if (!game->window.Open(config, error)) {
        Fail(error);
        return;
    }
    game->engine = std::make_unique<Engine>(SceneLoader::Source());
    if (!game->engine->LoadSceneNow(FirstScene(), error)) {
        Fail(error);
        return;
    }
    game->window.Run(*game->engine);  // the browser calls the loop from here on
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fm_web_storage_ready(int ok) {
    if (!ok)
        engine::Log::Warning("Browser storage is unavailable: progress lasts as long as the page");
    try {
        Start();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

/// The running game as JSON: the game's own state keys (wallet, player, ...), the scene, the
/// frame count, stored settings, log lines and whether a save file exists.
EMSCRIPTEN_KEEPALIVE const char* fm_web_state() {
    using namespace engine;
    static std::string none = "{}";
    if (!game || !game->engine) return none.c_str();
    nlohmann::json out = StateReport::Build();
    Scene* scene = game->engine->ActiveScene();
    out["scene"] = scene ? scene->Name() : "";
    out["frames"] = Time::FrameCount();
    out["time"] = Time::Now();
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [key, value] : Settings::All()) settings[key] = value;
    out["settings"] = std::move(settings);
    out["log"] = Log::Lines();
    out["saveFileExists"] = Files::Exists(DataFolder::Path() / "saveFile.dat");
    if (scene) out["navigation"] = Navigation(*scene);
    out["focused"] = game->window.Focused();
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
