// The browser build's entry point, the web page's counterpart of app/main.cpp. main() mounts the
// page's persistent storage (IndexedDB) as the data folder and returns; once the storage is read,
// fm_web_storage_ready opens the game's session there (GameSession, as a desktop run does), the
// window on the page's canvas and the game at its first scene, and WindowRunner hands the loop
// to the browser's animation frames. fm_web_state is the page's (and the browser test's) view of
// the running game: the state summary of a headless run (StateWriter) and the navigation.
// fm_web_export_save and fm_web_import_save carry the player's progress out of the page and
// into it (app::SaveTransfer: the same file `frostmine save export` writes).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/SaveTransfer.h"
#include "app/StateWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/AppShell.h"
#include "engine/platform/Log.h"
#include "engine/platform/StorageStatus.h"
#include "frontend/WindowRunner.h"
#include "frontend/web/WebPage.h"
#include "game/ui/Notices.h"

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

// The page's ?debug=1 turns the developer's tools on (as --debug does on the desktop).
bool DebugAsked() {
    return emscripten_run_script_int("new URLSearchParams(location.search).get('debug') === '1'") ==
           1;
}

// What a desktop run reads from its command line, the page says: its storage, its address and
// its canvas.
app::Options PageOptions() {
    app::Options options;
    options.dataDir = kDataFolder;
    options.scene = FirstScene();
    options.debug = DebugAsked();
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
    std::string state;              // the last fm_web_state answer, kept alive for the caller
    std::vector<uint8_t> exported;  // the last export, for the page to copy out
    std::vector<uint8_t> incoming;  // a file to import, copied in by the page
    std::string answer;             // the last export's or import's answer
};
WebGame* page = nullptr;

void Fail(const std::string& error) {
    app::GameSession::ReportError(std::cerr, error);
}

void Start() {
    using namespace engine;
    Log::Info("Frostmine " FROSTMINE_VERSION " starting in the browser");
    const app::Options options = PageOptions();
    engine::Application::SetDebugTools(options.debug);
    std::string error;
    if (!app::GameSession::OpenDataFolder(options, error)) {
        Fail(error);
        return;
    }
    page = new WebGame();  // lives as long as the page
    frontend::WindowRunner::Config config;
    config.width = options.width;
    config.height = options.height;
    if (!page->window.Open(config, error)) {
        Fail(error);
        return;
    }
    page->engine = std::make_unique<Engine>(app::GameSession::GameScenes());
    page->engine->onSceneLoaded = [](const std::string& name) {
        page->scenesLoaded.push_back(name);
    };
    if (!page->engine->LoadSceneNow(options.scene, error)) {
        Fail(error);
        return;
    }
    page->window.Run(*page->engine);  // the browser calls the loop from here on
}

// The topic of the player's notice while the browser refuses the save.
constexpr std::string_view kBrowserStorage = "browser storage";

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

/// The page could not copy the data folder to IndexedDB (`why`: one plain line): the log and
/// engine::StorageStatus have the reason, the player is told once until a copy lands again.
EMSCRIPTEN_KEEPALIVE void fm_web_storage_failed(const char* why) {
    engine::StorageStatus::ReportFailure(why ? why : "browser storage failed");
    ::game::Notices::ShowOnce(kBrowserStorage,
                              "Progress cannot be saved: the browser refused to keep it");
}

/// The page copied the data folder to IndexedDB.
EMSCRIPTEN_KEEPALIVE void fm_web_storage_stored() {
    engine::StorageStatus::ReportStored();
    ::game::Notices::Settle(kBrowserStorage);
}

/// The running game as JSON: the state summary of a headless run (the game's own keys, scene,
/// frames, clock, stored settings, log, scenes loaded, whether a save file exists), the scene's
/// navigation, whether the page has the focus and whether the save reaches lasting storage.
EMSCRIPTEN_KEEPALIVE const char* fm_web_state() {
    using namespace engine;
    static std::string none = "{}";
    if (!page || !page->engine) return none.c_str();
    Scene* scene = page->engine->ActiveScene();
    nlohmann::json out =
        app::StateWriter::Build(scene ? scene->Name() : "", Time::FrameCount(), page->scenesLoaded);
    if (scene) out["navigation"] = Navigation(*scene);
    out["focused"] = page->window.Focused();
    out["storage"] = {{"failed", StorageStatus::Failed()}, {"reason", StorageStatus::Reason()}};
    page->state = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return page->state.c_str();
}

/// A path over the active scene's navigation mesh, as JSON: status (Complete, Partial,
/// Invalid), corners and length.
EMSCRIPTEN_KEEPALIVE const char* fm_web_nav_path(float fx, float fy, float fz, float tx, float ty,
                                                 float tz) {
    using namespace engine;
    static std::string answer;
    Scene* scene = page && page->engine ? page->engine->ActiveScene() : nullptr;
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

/// Saves the running level and puts the export of the data folder's save and settings where
/// fm_web_export_data and fm_web_export_size find it. "" when done, else the reason.
EMSCRIPTEN_KEEPALIVE const char* fm_web_export_save() {
    static std::string none = "the game has not started";
    if (!page || !page->engine) return none.c_str();
    page->answer = app::SaveTransfer::Export(*page->engine, kDataFolder, page->exported);
    fm_storage_sync();  // the save it made
    return page->answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* fm_web_export_data() {
    return page ? page->exported.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int fm_web_export_size() {
    return page ? static_cast<int>(page->exported.size()) : 0;
}

/// The largest file fm_web_import_save takes: the page reads no more of a file than a byte past
/// it.
EMSCRIPTEN_KEEPALIVE double fm_web_import_max_bytes() {
    return static_cast<double>(app::SaveTransfer::MaxBytes());
}

/// Room for `size` bytes of a file to import, which the page copies in before it calls
/// fm_web_import_save; null for more than a byte past the largest.
EMSCRIPTEN_KEEPALIVE uint8_t* fm_web_import_buffer(int size) {
    if (!page || size < 0 || static_cast<uintmax_t>(size) > app::SaveTransfer::MaxBytes() + 1)
        return nullptr;
    page->incoming.assign(static_cast<size_t>(size), 0);
    return page->incoming.data();
}

/// Imports the import buffer, the start of a file of `fileSize` bytes: "" once the save and
/// settings are replaced, the level reloaded from them ("Load" picks it) and the storage asked
/// to write them; else the reason, and nothing has changed.
EMSCRIPTEN_KEEPALIVE const char* fm_web_import_save(double fileSize) {
    static std::string none = "the game has not started";
    if (!page || !page->engine) return none.c_str();
    page->answer = app::SaveTransfer::Import(*page->engine, kDataFolder, page->incoming,
                                             static_cast<uintmax_t>(std::max(fileSize, 0.0)),
                                             app::Options().scene);
    page->incoming.clear();
    if (page->answer.empty()) fm_storage_sync();
    return page->answer.c_str();
}

/// The page's answer to the settings screen's export or import (fm_page_save_transfer), for the
/// screen to show: what was downloaded, or why an import was refused.
EMSCRIPTEN_KEEPALIVE void fm_web_transfer_outcome(const char* text) {
    engine::AppShell::Current().SetOutcome(text ? text : "");
}

}  // extern "C"

int main() {
    fm_storage_mount(kDataFolder);
    return 0;  // the runtime stays: the game starts once the storage is read
}
