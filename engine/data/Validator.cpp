/*
 * Runs the asset checks in a fixed order (project table, catalogues, scenes, templates) and merges
 * their messages into one report. The asset database is global state, so its root is switched
 * first and restored last, and its error logging is off in between because the report carries the
 * messages. A file that fails to load adds its errors and does not stop the files after it.
 */
#include "engine/data/Validator.h"

#include <algorithm>
#include <set>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneLoader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Looks at the folder itself, not its subfolders; a missing folder gives an empty list. Directory
// order is unspecified, so the paths are sorted to keep reports the same from run to run.
std::vector<fs::path> JsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// Every component's scene links, each problem one line: file, object path, component.
void CheckSceneLinks(Scene& scene, const std::string& file, std::vector<std::string>& errors) {
    std::vector<std::string> problems;
    for (Transform* root : scene.Roots())
        root->GetObject().ForEachInHierarchy([&](SceneObject& o) {
            for (const auto& c : o.Components()) {
                problems.clear();
                // A component that throws costs only its own remaining checks: the exception text
                // becomes one more problem, after those it had already listed, and the walk goes
                // on.
                try {
                    c->ValidateSceneLinks(problems);
                } catch (const std::exception& e) {
                    problems.push_back(e.what());
                }
                for (const std::string& p : problems)
                    errors.push_back(file + ": object \"" + o.Path() + "\", " + c->TypeName() +
                                     ": " + p);
            }
        });
}

}  // namespace

ValidationReport Validator::ValidateAll(const fs::path& assetsDir, const SceneCheck& check) {
    ValidationReport report;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        report.errors.push_back("no assets folder at " + assetsDir.string());
        return report;
    }
    // Must be read before SetRoot, or there would be no folder to go back to.
    const fs::path previous = AssetDatabase::Root();
    AssetDatabase::SetRoot(assetsDir);
    AssetDatabase::SetLogErrors(false);

    // Different checks can produce the same line; the first one keeps its place in the report and
    // later copies are dropped.
    std::set<std::string> seen;
    auto add = [&](const std::vector<std::string>& lines) {
        for (auto& l : lines)
            if (seen.insert(l).second) report.errors.push_back(l);
    };
    add(AssetDatabase::ProjectErrors());
    add(AssetDatabase::CatalogueErrors());
    for (const fs::path& file : JsonFilesIn(AssetDatabase::Root() / "scenes")) {
        std::vector<std::string> errors;
        // The scene is dropped after the checks, never activated.
        std::unique_ptr<Scene> scene = SceneLoader::LoadFile(file, errors);
        // Both further checks need a built scene. When loading failed, the load errors alone are
        // added below, and the file still counts as checked.
        if (scene) CheckSceneLinks(*scene, AssetDatabase::DisplayPath(file), errors);
        if (scene && check) {
            std::vector<std::string> problems;
            check(scene->Name(), *scene, problems);
            for (const std::string& p : problems)
                errors.push_back(AssetDatabase::DisplayPath(file) + ": " + p);
        }
        add(errors);
        ++report.scenes;
    }
    for (const fs::path& file : JsonFilesIn(AssetDatabase::Root() / "templates")) {
        std::vector<std::string> errors;
        // A null template leaves its reasons in errors; a loaded one is then built on its own to
        // find problems inside its root.
        if (auto t = AssetDatabase::FindTemplate(file.stem().string(), &errors))
            add(SceneBuilder::CheckTemplate(t));
        add(errors);
        ++report.templates;
    }

    AssetDatabase::SetLogErrors(true);
    AssetDatabase::SetRoot(previous);
    return report;
}

}  // namespace engine
