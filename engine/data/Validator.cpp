/*
 * Checks a whole assets folder and gathers the problems into one report. ValidateAll points the
 * shared AssetDatabase at the folder, then goes through project, catalogue, asset files, scenes
 * and templates, and finally puts the previous root back. Scenes are really built by SceneLoader
 * and then have their links checked; templates go through SceneBuilder::CheckTemplate. The root
 * must be set before the other steps, since they look things up through AssetDatabase.
 */
#include "engine/data/Validator.h"

#include <algorithm>
#include <set>

#include "engine/data/AssetChecks.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneLoader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order, and the report should list files the same
// way on each run. A missing folder gives an empty list, and subfolders are not searched.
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
                // The list is shared by the whole walk, so it is emptied here; otherwise one
                // component's problems would be repeated under the next one's name.
                problems.clear();
                try {
                    c->ValidateSceneLinks(problems);
                } catch (const std::exception& e) {
                    // A throw becomes one more problem line. Problems the component added before
                    // throwing are kept, and the walk goes on to the next component.
                    problems.push_back(e.what());
                }
                for (const std::string& p : problems)
                    errors.push_back(file + ": object \"" + o.Path() + "\", " + c->TypeName() +
                                     ": " + p);
            }
        });
}

// The catalogue's pictures and WAV sounds read through: a damaged file, one line each, as the
// catalogue says its problems. (Missing files are the catalogue's own errors.)
std::vector<std::string> CheckAssetFiles() {
    std::vector<std::string> errors;
    const std::string shown = AssetDatabase::DisplayPath(AssetDatabase::Root() / "assets.json");
    auto check = [&](const std::string& where, const fs::path& file, auto problem) {
        std::error_code ec;
        if (file.empty() || !fs::is_regular_file(file, ec)) return;
        if (const std::string why = problem(file); !why.empty())
            errors.push_back(shown + ": " + where + ": " + why + ": " + file.string());
    };
    for (const std::string& name : AssetDatabase::Names(Sprite::kKind))
        if (auto sprite = AssetDatabase::Find<Sprite>(name))
            check("sprites." + name + ".file", sprite->file, AssetChecks::PictureProblem);
    for (const std::string& name : AssetDatabase::Names(Material::kKind))
        if (auto material = AssetDatabase::Find<Material>(name))
            check("materials." + name + ".texture", material->texture, AssetChecks::PictureProblem);
    for (const std::string& name : AssetDatabase::Names(SoundClip::kKind))
        if (auto sound = AssetDatabase::Find<SoundClip>(name);
            sound && sound->clip.file.extension() == ".wav")
            check("sounds." + name + ".file", sound->clip.file, AssetChecks::WavProblem);
    return errors;
}

}  // namespace

ValidationReport Validator::ValidateAll(const fs::path& assetsDir, const SceneCheck& check) {
    ValidationReport report;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        report.errors.push_back("no assets folder at " + assetsDir.string());
        return report;
    }
    // The root is shared by the whole process, so it is remembered here and restored at the end.
    // The return above comes before this change and has nothing to undo.
    const fs::path previous = AssetDatabase::Root();
    AssetDatabase::SetRoot(assetsDir);
    AssetDatabase::SetLogErrors(false);

    // Several steps can yield the same line, for example two scenes that hit the same catalogue
    // problem. The first occurrence is kept in its place and later ones are dropped.
    std::set<std::string> seen;
    auto add = [&](const std::vector<std::string>& lines) {
        for (auto& l : lines)
            if (seen.insert(l).second) report.errors.push_back(l);
    };
    add(AssetDatabase::ProjectErrors());
    add(AssetDatabase::CatalogueErrors());
    add(CheckAssetFiles());
    for (const fs::path& file : JsonFilesIn(AssetDatabase::Root() / "scenes")) {
        std::vector<std::string> errors;
        // The scene is dropped after the checks, never activated.
        std::unique_ptr<Scene> scene = SceneLoader::LoadFile(file, errors);
        // A scene that failed to load is null, so only its load errors are reported; link checks
        // and the caller's `check` need a built scene.
        if (scene) CheckSceneLinks(*scene, AssetDatabase::DisplayPath(file), errors);
        if (scene && check) {
            std::vector<std::string> problems;
            check(scene->Name(), *scene, problems);
            for (const std::string& p : problems)
                errors.push_back(AssetDatabase::DisplayPath(file) + ": " + p);
        }
        add(errors);
        // Counts scene files looked at, including those that failed to load.
        ++report.scenes;
    }
    for (const fs::path& file : JsonFilesIn(AssetDatabase::Root() / "templates")) {
        std::vector<std::string> errors;
        // The name asked for is the file name without its extension, so Gem.json is looked up as
        // "Gem". Parse problems land in `errors`; only a template that was found is also
        // test-built.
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
