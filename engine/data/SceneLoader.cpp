/*
 * Turns a scene name, a file on disk or a piece of text into a built Scene. Load checks the name
 * and finds the file, LoadFile and LoadText parse JSON, and both hand the result to Build, which
 * checks the top-level keys, runs SceneBuilder and then looks for duplicate one-per-scene
 * components. Problems are appended to the caller's list along the way, and Build decides success
 * by whether that list grew. Source wraps Load and folds the list into one string.
 */
#include "engine/data/SceneLoader.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include "engine/data/AssetDatabase.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A type that says it is one per scene (the game manager, the player) found twice or more: one
// line naming the type and where each one is.
void CheckOnePerScene(Scene& scene, const std::string& shown, std::vector<std::string>& errors) {
    std::map<std::string, std::vector<std::string>> found;  // type -> object paths, in order
    for (Transform* root : scene.Roots())
        root->GetObject().ForEachInHierarchy([&](SceneObject& o) {
            // An object carrying two such components is pushed twice under the same path, so it
            // counts as two and is reported as well.
            for (const auto& c : o.Components())
                if (c->Type() && c->Type()->onePerScene) found[c->TypeName()].push_back(o.Path());
        });
    // The map iterates in order of type name, so the same scene gives its messages in the same
    // order on each load.
    for (const auto& [type, paths] : found) {
        if (paths.size() < 2) continue;
        std::string where;
        for (const std::string& p : paths) where += (where.empty() ? "\"" : ", \"") + p + "\"";
        errors.push_back(shown + ": a scene holds one " + type + ", this one " +
                         std::to_string(paths.size()) + ": " + where);
    }
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::Load(const std::string& name,
                                         std::vector<std::string>& errors) {
    // Only a path value is composed here; the disk is not touched until the name has passed the
    // check below.
    const fs::path file = AssetDatabase::Root() / "scenes" / (name + ".json");
    // A scene name is a file name in scenes/, never a path out of it.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.') {
        errors.push_back("bad scene name \"" + name + "\"");
        return nullptr;
    }
    // The error_code overload does not throw: a path that cannot be examined counts as not a
    // regular file and ends in the same message.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        errors.push_back("no scene named \"" + name + "\" (looked for " + file.string() + ")");
        return nullptr;
    }
    return LoadFile(file, errors);
}

namespace {

// The scene `json` describes, as if read from `file`: the scene's name is the file's stem.
std::unique_ptr<Scene> Build(const Json& json, const fs::path& file, const std::string& shown,
                             std::vector<std::string>& errors) {
    // The caller's list may already hold errors from elsewhere, so success means no growth, not
    // emptiness: three lines on entry and three at the end is a clean load.
    const size_t before = errors.size();
    if (!json.is_object()) {
        errors.push_back(shown + ": expected {\"scene\": NAME, \"objects\": [...]}");
        return nullptr;
    }
    std::string sceneName = file.stem().string();
    // Bad keys are recorded without returning, so the objects are still built and their errors
    // come out in the same run. A file with no "scene" key gets no complaint here; the scene takes
    // the stem as its name, "Main" for Main.json.
    for (auto& [key, value] : json.items()) {
        if (key == "scene") {
            if (!value.is_string())
                errors.push_back(shown + ": \"scene\" must be the scene's name");
            else if (value.get<std::string>() != sceneName)
                errors.push_back(shown + ": declares scene " + value.dump() +
                                 " but the file is named \"" + sceneName + "\"");
        } else if (key != "objects") {
            errors.push_back(shown + ": unknown key \"" + key + "\" (a scene file has \"scene\" " +
                             "and \"objects\")");
        }
    }
    // The inner block ends the builder first and the build scope after it, both before the scene
    // is inspected and handed out. The builder holds references to the scene and to the error
    // list, so it must not outlive either.
    auto scene = std::make_unique<Scene>(sceneName);
    {
        Scene::BuildScope scope(*scene);
        SceneBuilder builder(*scene, errors);
        // Static so that the reference passed below has something lasting to bind to; a missing
        // "objects" key is built as an empty list.
        static const Json kNoObjects = Json::array();
        const auto objects = json.find("objects");
        builder.BuildSceneObjects(objects == json.end() ? kNoObjects : *objects, file);
        builder.Finish();
    }
    CheckOnePerScene(*scene, shown, errors);
    // A fully built scene is still thrown away if anything was reported, including by the
    // one-per-scene check above.
    if (errors.size() != before) return nullptr;
    return scene;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::LoadFile(const fs::path& file,
                                             std::vector<std::string>& errors) {
    const std::string shown = AssetDatabase::DisplayPath(file);
    std::vector<std::string> parseErrors;
    JsonFile::Failure failure;
    const auto json = JsonFile::Read(file, parseErrors, &failure);
    if (!json) {
        // These two failures get their own line; whatever the parser reported follows from
        // parseErrors.
        if (failure == JsonFile::Failure::Missing)
            errors.push_back("no scene file at " + file.string());
        else if (failure == JsonFile::Failure::Unreadable)
            errors.push_back(shown + ": cannot read the file");
        for (auto& e : parseErrors) errors.push_back(shown + ": " + e);
        return nullptr;
    }
    return Build(*json, file, shown, errors);
}

std::unique_ptr<Scene> SceneLoader::LoadText(const std::string& text, const fs::path& file,
                                             std::vector<std::string>& errors) {
    const std::string shown = AssetDatabase::DisplayPath(file);
    std::vector<std::string> parseErrors;
    const auto json = JsonFile::Parse(text, parseErrors);
    if (!json) {
        for (auto& e : parseErrors) errors.push_back(shown + ": " + e);
        // Keeps the promise that a null result comes with at least one error, even when the parser
        // gave no detail.
        if (parseErrors.empty()) errors.push_back(shown + ": not JSON");
        return nullptr;
    }
    return Build(*json, file, shown, errors);
}

Engine::SceneSource SceneLoader::Source() {
    return [](const std::string& name, std::string& error) -> std::unique_ptr<Scene> {
        std::vector<std::string> errors;
        auto scene = Load(name, errors);
        if (!scene) {
            // The caller's string is written only on failure; after a successful load it keeps
            // what it held.
            error.clear();
            for (auto& e : errors) error += (error.empty() ? "" : "\n") + e;
            if (error.empty()) error = "scene \"" + name + "\" did not load";
        }
        return scene;
    };
}

}  // namespace engine
