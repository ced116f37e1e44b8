// AssetDatabase: the process-wide view of the assets folder: the catalogue of named assets
// (assets.json: sprites, sounds, fonts, materials, render targets), the templates
// (templates/NAME.json, parsed once and cached) and the project table (project.json: layer
// names and tags). Everything loads on first use; SetRoot points it at another folder.
// Game thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Assets.h"

namespace engine {

class Template;

class AssetDatabase {
  public:
    /// Layer 0's name unless project.json names it otherwise.
    static constexpr const char* kDefaultLayer = "Default";

    /// Uses `assetsDir` from now on (default: the build's assets folder) and forgets every
    /// cached asset, template and table.
    static void SetRoot(std::filesystem::path assetsDir);
    /// The assets folder in use.
    static const std::filesystem::path& Root();

    /// The catalogue asset of `kind` ("sprite", "sound", "font", "material", "renderTarget")
    /// named `name`, or nullptr. Loads the catalogue on first use.
    static std::shared_ptr<const Asset> Find(std::string_view kind, std::string_view name);
    /// Typed form: Find<Sprite>("coin").
    template <class T>
    static std::shared_ptr<const T> Find(std::string_view name) {
        return std::dynamic_pointer_cast<const T>(Find(T::kKind, name));
    }
    /// Names of every catalogue entry of a kind, sorted.
    static std::vector<std::string> Names(std::string_view kind);
    /// Problems found in assets.json (bad entries, named files that are missing, fonts that do
    /// not load), each one line naming the file and the entry. Bad entries are left out of the
    /// catalogue; an entry whose picture or sound file is missing stays, so the game still runs.
    static const std::vector<std::string>& CatalogueErrors();

    /// The template templates/NAME.json, parsed on first use and cached (failures too).
    /// nullptr when it is missing or malformed; the reasons go to `errors` when given.
    static std::shared_ptr<const Template> FindTemplate(std::string_view name,
                                                        std::vector<std::string>* errors = nullptr);

    /// Layer number of a layer name from project.json ("Default" is 0 unless renamed).
    static std::optional<int> LayerByName(std::string_view name);
    /// Name of layer 0..31, or "" when it has none.
    static std::string LayerName(int layer);
    /// True for a tag listed in project.json, and always for "Untagged".
    static bool IsKnownTag(std::string_view tag);
    /// Problems found in project.json, one line each.
    static const std::vector<std::string>& ProjectErrors();

    /// `file` as shown in messages: "assets/scenes/Level1.json" (the assets folder's own name
    /// and the path below it), or the path as given when it lies outside the assets folder.
    static std::string DisplayPath(const std::filesystem::path& file);

    /// Back to the default folder; what another folder gave is forgotten (what the default
    /// folder gave is kept, as it is still true).
    static void ResetForTests();

  private:
    friend class Validator;
    /// When on (the default), catalogue and project problems are also written to the log as
    /// they are found, so a running game reports them; `validate` prints them itself.
    static void SetLogErrors(bool on);
    static void LoadCatalogue();
    static void LoadProject();
};

}  // namespace engine
