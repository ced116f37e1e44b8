/*
 * Loads the assets folder on demand and answers lookups from one process-wide State. Catalogue
 * lookups go through LoadCatalogue, which reads assets.json, matches its sections against
 * kSections and wraps each entry in an Entry for that section's reader; layer and tag lookups go
 * through LoadProject. Both do their work once and keep the problems they meet in an error list,
 * while templates are cached one by one as they are asked for. SetRoot empties all of this, so the
 * next lookup reads the new folder. State has no lock, so calls must stay on one thread.
 */
#include "engine/data/AssetDatabase.h"

#include <array>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Font.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Template.h"
#include "engine/data/Texture2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

#ifndef FROSTMINE_DEFAULT_ASSETS
#define FROSTMINE_DEFAULT_ASSETS "assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// Drops a trailing slash, so "assets/" and "assets" become the same path. ResetForTests compares
// roots for equality and DisplayPath uses the root's last part as a name; with the slash kept,
// that name would be empty.
fs::path Normalised(fs::path p) {
    p = p.lexically_normal();
    if (p.filename().empty() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// `data` is null when the template could not be loaded, and `errors` then says why. Keeping the
// failed entry stops later lookups from reading the file again.
struct TemplateEntry {
    std::shared_ptr<const Template> data;
    std::vector<std::string> errors;
};

// The catalogue and the project table each have a loaded flag, their data and their errors, which
// must be reset together. The maps use std::less<> so that a string_view can be looked up without
// building a std::string.
struct State {
    fs::path root = Normalised(FROSTMINE_DEFAULT_ASSETS);
    bool logErrors = true;

    bool catalogueLoaded = false;
    // kind -> name -> asset
    std::map<std::string, std::map<std::string, std::shared_ptr<const Asset>, std::less<>>,
             std::less<>>
        assets;
    std::vector<std::string> catalogueErrors;

    bool projectLoaded = false;
    // `layers` and `layerNames` are the two directions of one mapping and are written in pairs; an
    // empty string in `layerNames` marks a number without a name.
    std::map<std::string, int, std::less<>> layers;
    std::array<std::string, 32> layerNames;
    std::set<std::string, std::less<>> tags;
    std::vector<std::string> projectErrors;

    std::map<std::string, TemplateEntry, std::less<>> templates;
};

State& S() {
    // Built on the first call, so the state is ready even if another file's static initialiser
    // asks for it.
    static State s;
    return s;
}

// Clears what was read but leaves `root` and `logErrors`, which are settings. Assets and templates
// already handed out live on through their shared_ptr; references to the error lists stay valid
// but now see empty lists.
void Forget() {
    State& s = S();
    s.catalogueLoaded = false;
    s.assets.clear();
    s.catalogueErrors.clear();
    s.projectLoaded = false;
    s.layers.clear();
    s.layerNames = {};
    s.tags.clear();
    s.projectErrors.clear();
    s.templates.clear();
}

// Reads catalogue fields with the same codecs scene fields use; errors name the entry.
class EntryContext : public LoadContext {
  public:
    // Holds a reference to the error list, which must outlive the context; in this file it is one
    // of State's lists.
    EntryContext(std::vector<std::string>& errors, std::string where)
        : errors_(errors), where_(std::move(where)) {}
    void SetField(std::string field) { field_ = std::move(field); }
    // Codecs report here. SetField must have been called for the current key, or the message names
    // the previous one.
    void Error(const std::string& message) override {
        errors_.push_back(where_ + "." + field_ + ": " + message);
        ++count;
    }
    // Runs at once, since a catalogue entry has no later stage to wait for. The lookups below find
    // nothing, so an entry cannot refer to objects, templates or other assets.
    void Defer(std::function<void()> fn) override { fn(); }
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::shared_ptr<const Template> FindTemplate(std::string_view) override { return nullptr; }
    std::shared_ptr<const Asset> FindAsset(std::string_view, std::string_view) override {
        return nullptr;
    }
    // Counts the errors that reject the entry. Problems pushed straight into the error list, such
    // as a missing file, do not raise it, and that is how an entry can be reported and still be
    // kept.
    int count = 0;

  private:
    std::vector<std::string>& errors_;
    std::string where_;
    std::string field_;
};

// Width and height from a PNG's IHDR chunk; nullopt when the bytes are not a PNG.
std::optional<Vec2> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24] = {};
    // 24 bytes cover all that is needed: 8 of signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20. A shorter file fails the read and counts as no PNG.
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return std::nullopt;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(sig, sig + 8, b) == false || std::string(b + 12, b + 16) != "IHDR")
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
    auto be32 = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
               uint32_t(b[at + 3]);
    };
    return Vec2(float(be32(16)), float(be32(20)));
}

// Whether the (normalised) `file` lies under `folder`, by its path alone.
bool Within(const fs::path& file, const fs::path& folder) {
    // With folder "assets", "assets/ui/a.png" becomes "ui/a.png" and passes, while "x.png" becomes
    // "../x.png" and fails. The result is empty when one path is absolute and the other relative,
    // which also counts as outside. `file` must be normalised already, or a ".." in its middle
    // would go unnoticed.
    const fs::path rel = file.lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

bool IsPngName(const fs::path& file) {
    std::string ext = file.extension().string();
    // std::tolower is undefined for negative values, hence the cast for bytes above 127.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Reads the listed keys of `entry` through `read(key, value)`; other keys are errors.
template <class F>
void ReadKeys(const Json& entry, std::initializer_list<const char*> allowed, EntryContext& c,
              const std::string& where, std::vector<std::string>& errors, F&& read) {
    for (auto& [key, value] : entry.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            errors.push_back(where + ": unknown key \"" + key + "\" (known: " + list + ")");
            // Makes Entry::Read return false, so one misspelt key leaves the whole entry out. The
            // loop still goes on, so the other bad keys are reported in the same run.
            ++c.count;
            continue;
        }
        c.SetField(key);
        read(key, value);
    }
}

// One catalogue entry being read: its JSON, where it stands (for messages), the assets folder
// its files are named from, and the catalogue's error list.
struct Entry {
    // `where` is used twice: the member takes a copy, and `c`, declared last and therefore
    // initialised last, takes the moved original. Declaring `c` before `where` would leave the
    // member with a moved-from string.
    Entry(const Json& json, std::string where, std::string name, const fs::path& root,
          std::vector<std::string>& errors)
        : json(json),
          where(where),
          name(std::move(name)),
          root(root),
          errors(errors),
          c(errors, std::move(where)) {}

    /// Reads the listed keys through `read(key, value)`; false when any of it was bad.
    template <class F>
    bool Read(std::initializer_list<const char*> allowed, F&& read) {
        ReadKeys(json, allowed, c, where, errors, std::forward<F>(read));
        return c.count == 0;
    }
    /// The file `name` names (relative to the assets folder), or an empty path with an error
    /// when it lies outside that folder: data never makes the game read any file it likes.
    /// A font may also be one of the system's (where the DejaVu package puts them).
    fs::path Resolve(const std::string& name, const char* key, bool systemFont = false) {
        // Joining with an absolute `name` discards `root`, so "/etc/x" stays "/etc/x" and must
        // pass the same test as a relative name. Normalising first folds each "..", so
        // "ui/../../x.png" cannot seem to lie inside.
        const fs::path file = (root / fs::path(name)).lexically_normal();
        if (Within(file, root)) return file;
        if (systemFont)
            for (const char* fonts : {"/usr/share/fonts", "/usr/local/share/fonts"})
                if (Within(file, fonts)) return file;
        errors.push_back(where + "." + key + ": \"" + name + "\" lies outside the assets folder" +
                         (systemFont ? " and the system's font folders" : "") +
                         "; name a file inside it");
        return {};
    }
    /// A file named but not there is reported; the entry stays usable without it.
    void CheckFile(const fs::path& p, const char* key) {
        // The error_code form does not throw; a path that cannot be examined is reported like a
        // missing one.
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            errors.push_back(where + "." + key + ": no file at " + p.string());
    }

    // References into the parsed JSON, the State's root and its error list: an Entry is meant to
    // live only while ReadSection handles that one item.
    const Json& json;
    const std::string where;
    const std::string name;
    const fs::path& root;
    std::vector<std::string>& errors;
    EntryContext c;
};

// Each reader gives the asset of one entry, or nullptr (its errors said) to leave it out.
std::shared_ptr<Asset> ReadSprite(Entry& e) {
    auto a = std::make_shared<Sprite>();
    std::string f;
    bool hasSize = false;
    const bool ok = e.Read({"file", "color", "size"}, [&](const std::string& k, const Json& v) {
        if (k == "file") FieldCodec<std::string>::Read(f, v, e.c);
        if (k == "color") FieldCodec<Vec4>::Read(a->color, v, e.c);
        if (k == "size") {
            FieldCodec<Vec2>::Read(a->size, v, e.c);
            hasSize = true;
        }
    });
    // Bad values and unknown keys reject the sprite. From here on, file problems are only reported
    // and the sprite is kept.
    if (!ok) return nullptr;
    if (f.empty()) return a;
    a->file = e.Resolve(f, "file");
    // Resolve has already reported the path; the sprite stays as a plain rectangle.
    if (a->file.empty()) return a;
    e.CheckFile(a->file, "file");
    // A PNG gives the sprite its size unless the entry names one.
    if (fs::exists(a->file) && IsPngName(a->file)) {
        // Reached only for a file that exists, so a missing picture gets CheckFile's message and
        // not a second one about its contents. Files without a .png ending keep their path and
        // whatever size the entry gave.
        if (auto size = PngSize(a->file)) {
            // Checked even when the entry names its own size, because the limit concerns the
            // pixels to decode and not the size drawn. The message casts to int64_t since a header
            // can claim more than an int holds.
            if (size->x > Texture2D::kMaxSide || size->y > Texture2D::kMaxSide) {
                // Never handed to a decoder: the sprite draws as its plain colour.
                e.errors.push_back(
                    e.where + ".file: the picture is " + std::to_string(int64_t(size->x)) + " x " +
                    std::to_string(int64_t(size->y)) + " pixels; at most " +
                    std::to_string(Texture2D::kMaxSide) + " a side are drawn: " + a->file.string());
                a->file.clear();
            } else if (!hasSize) {
                a->size = *size;
            }
        } else {
            e.errors.push_back(e.where + ".file: not a PNG image: " + a->file.string());
            a->file.clear();
        }
    }
    return a;
}

std::shared_ptr<Asset> ReadSound(Entry& e) {
    auto a = std::make_shared<SoundClip>();
    std::string f;
    if (!e.Read({"file"}, [&](const std::string&, const Json& v) {
            FieldCodec<std::string>::Read(f, v, e.c);
        }))
        return nullptr;
    // The clip carries its own copy of the name, apart from the asset name that ReadSection sets.
    // A sound without a "file" is accepted and has only this name.
    a->clip.name = e.name;
    if (!f.empty()) {
        a->clip.file = e.Resolve(f, "file");
        if (!a->clip.file.empty()) e.CheckFile(a->clip.file, "file");
    }
    return a;
}

std::shared_ptr<Asset> ReadFont(Entry& e) {
    auto a = std::make_shared<FontAsset>();
    std::string f;
    if (!e.Read({"file"}, [&](const std::string&, const Json& v) {
            FieldCodec<std::string>::Read(f, v, e.c);
        }))
        return nullptr;
    if (f.empty()) {
        e.errors.push_back(e.where + ": a font needs a \"file\"");
        return nullptr;
    }
    a->file = e.Resolve(f, "file", true);
    // Unlike a sprite or sound, a font has nothing to fall back on, so each failure from here
    // leaves the entry out.
    if (a->file.empty()) return nullptr;
    // A font that fails to load becomes one catalogue error here; an escaping exception would
    // abandon the entries still to be read.
    try {
        a->font = Font::Get(a->file);
    } catch (const std::exception& ex) {
        e.errors.push_back(e.where + ".file: " + ex.what());
        return nullptr;
    }
    return a;
}

std::shared_ptr<Asset> ReadMaterial(Entry& e) {
    auto a = std::make_shared<Material>();
    std::string f;
    const bool ok = e.Read({"color", "texture"}, [&](const std::string& k, const Json& v) {
        if (k == "color") FieldCodec<Vec4>::Read(a->color, v, e.c);
        if (k == "texture") FieldCodec<std::string>::Read(f, v, e.c);
    });
    if (!ok) return nullptr;
    if (!f.empty()) {
        a->texture = e.Resolve(f, "texture");
        if (!a->texture.empty()) e.CheckFile(a->texture, "texture");
    }
    return a;
}

std::shared_ptr<Asset> ReadRenderTarget(Entry& e) {
    auto a = std::make_shared<RenderTarget>();
    bool w = false, h = false;
    const bool ok = e.Read({"width", "height"}, [&](const std::string& k, const Json& v) {
        // ReadKeys passes on only the listed keys, so whatever is not "width" here is "height".
        int& dst = k == "width" ? a->width : a->height;
        (k == "width" ? w : h) = true;
        // The range check runs only if the codec added no error, so a value of the wrong type gets
        // one message, not two. A width of 0 reads well and is then refused, which raises the
        // count and rejects the entry.
        const int before = e.c.count;
        FieldCodec<int>::Read(dst, v, e.c);
        if (e.c.count == before && dst <= 0) e.c.Error("must be at least 1, got " + v.dump());
    });
    if (!ok) return nullptr;
    // Both default to 0, so without this check a target with one key missing would enter the
    // catalogue with an empty side.
    if (!w || !h) {
        e.errors.push_back(e.where + ": a render target needs \"width\" and \"height\"");
        return nullptr;
    }
    return a;
}

// Ties a section's plural JSON key to the singular kind used as the bucket key in State::assets,
// and to its reader. A new kind of asset needs a row here, and its key added to the section lists
// spelt out in LoadCatalogue's messages.
struct Section {
    const char* key;   // in assets.json
    const char* kind;  // as Find takes it
    std::shared_ptr<Asset> (*read)(Entry&);
};
constexpr Section kSections[] = {{"sprites", Sprite::kKind, ReadSprite},
                                 {"sounds", SoundClip::kKind, ReadSound},
                                 {"fonts", FontAsset::kKind, ReadFont},
                                 {"materials", Material::kKind, ReadMaterial},
                                 {"renderTargets", RenderTarget::kKind, ReadRenderTarget}};

// Every entry of one section into its kind's bucket; a bad entry is said and left out.
void ReadSection(const Section& sec, const Json& section, const std::string& shown,
                 const fs::path& root,
                 std::map<std::string, std::shared_ptr<const Asset>, std::less<>>& bucket,
                 std::vector<std::string>& errors) {
    if (!section.is_object()) {
        errors.push_back(shown + ": " + sec.key + " must be an object of name -> entry, got " +
                         section.dump());
        return;
    }
    for (auto& [name, json] : section.items()) {
        const std::string where = shown + ": " + sec.key + "." + name;
        if (!json.is_object()) {
            errors.push_back(where + ": expected an object, got " + json.dump());
            continue;
        }
        Entry entry(json, where, name, root, errors);
        // A null result means the reader has already recorded the reason, so nothing is added
        // here.
        std::shared_ptr<Asset> asset = sec.read(entry);
        if (!asset) continue;
        // Set here for every kind, while the asset is still mutable; the bucket holds it as const.
        asset->name = name;
        bucket[name] = std::move(asset);
    }
}

// Reads one of the project's JSON tables; a missing, unreadable or malformed file becomes
// errors (naming `what` when it is missing) and no value.
std::optional<nlohmann::json> ReadTable(const fs::path& file, const std::string& shown,
                                        const char* what, std::vector<std::string>& errors) {
    // Collected apart from `errors` so that each parse message can be given the file's display
    // name below. A missing file is named by its full path instead, which shows where the game
    // looked.
    std::vector<std::string> parseErrors;
    JsonFile::Failure failure;
    auto json = JsonFile::Read(file, parseErrors, &failure);
    if (json) return json;
    if (failure == JsonFile::Failure::Missing)
        errors.push_back(std::string(what) + " at " + file.string());
    else if (failure == JsonFile::Failure::Unreadable)
        errors.push_back(shown + ": cannot read the file");
    for (auto& e : parseErrors) errors.push_back(shown + ": " + e);
    return std::nullopt;
}

}  // namespace

void AssetDatabase::SetRoot(fs::path assetsDir) {
    // Takes effect at once but reads nothing; a wrong folder shows up only at the next lookup, as
    // errors about its missing tables.
    S().root = Normalised(std::move(assetsDir));
    Forget();
}

const fs::path& AssetDatabase::Root() {
    return S().root;
}

void AssetDatabase::SetLogErrors(bool on) {
    // Affects only loads that happen afterwards: errors are logged once, at the end of a load, so
    // this must be set before the first lookup.
    S().logErrors = on;
}

void AssetDatabase::ResetForTests() {
    // What was read from the default folder is still true of it: kept, so each test does not
    // parse the shipped catalogue and templates again.
    const fs::path defaultRoot = Normalised(FROSTMINE_DEFAULT_ASSETS);
    // Both sides went through Normalised, so equality is reliable. If logging was off, the cache
    // goes too, because its errors were kept out of the log and a fresh load has to write them.
    if (S().root == defaultRoot && S().logErrors) return;
    S().root = defaultRoot;
    S().logErrors = true;
    Forget();
}

std::string AssetDatabase::DisplayPath(const fs::path& file) {
    const fs::path& root = S().root;
    // `root` is normalised whenever it is set, so only `file` needs it here. An empty result, as
    // when one path is absolute and the other relative, falls back to the path as given.
    const fs::path rel = file.lexically_normal().lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return file.string();
    return (root.filename() / rel).generic_string();
}

namespace {

// One of the project's tables as a JSON object; nullopt once `errors` say why not (a missing,
// unreadable or malformed file, or anything but an object: `expected` says what it should be).
std::optional<Json> ReadObjectTable(const fs::path& file, const std::string& shown,
                                    const char* missing, const char* expected,
                                    std::vector<std::string>& errors) {
    auto json = ReadTable(file, shown, missing, errors);
    if (json && !json->is_object()) {
        errors.push_back(shown + ": expected " + expected + ", got " + json->dump());
        return std::nullopt;
    }
    return json;
}

// project.json's "layers": names of layers 0..31, each number named once.
void ReadLayers(const Json& value, const std::string& shown, State& s,
                std::vector<std::string>& errors) {
    if (!value.is_object()) {
        errors.push_back(shown + ": layers must map names to numbers 0..31, got " + value.dump());
        return;
    }
    for (auto& [name, number] : value.items()) {
        const std::string where = shown + ": layers.\"" + name + "\": ";
        // The range is tested as int64_t before narrowing to int, since 4294967296 could otherwise
        // turn into 0 and pass for layer 0.
        if (!number.is_number_integer() || number.get<int64_t>() < 0 ||
            number.get<int64_t>() > 31) {
            errors.push_back(where + "expected a layer number 0..31, got " + number.dump());
            continue;
        }
        const int n = number.get<int>();
        // The first name seen keeps the number. JSON object items come in key order here, so with
        // "A" and "B" both on 3, "A" wins and "B" is reported.
        if (!s.layerNames[size_t(n)].empty()) {
            errors.push_back(where + "layer " + std::to_string(n) + " is already named \"" +
                             s.layerNames[size_t(n)] + "\"");
            continue;
        }
        s.layerNames[size_t(n)] = name;
        s.layers[name] = n;
    }
}

// project.json's "tags": a list of names, each once.
void ReadTags(const Json& value, const std::string& shown, State& s,
              std::vector<std::string>& errors) {
    if (!value.is_array()) {
        errors.push_back(shown + ": tags must be a list of names, got " + value.dump());
        return;
    }
    for (auto& tag : value) {
        // A bad or repeated tag is reported and skipped; the rest of the list still counts.
        if (!tag.is_string() || tag.get<std::string>().empty())
            errors.push_back(shown + ": tags: expected a tag name, got " + tag.dump());
        else if (!s.tags.insert(tag.get<std::string>()).second)
            errors.push_back(shown + ": tags: " + tag.dump() + " is listed twice");
    }
}

}  // namespace

void AssetDatabase::LoadCatalogue() {
    State& s = S();
    if (s.catalogueLoaded) return;
    // Set before reading, not after success: a missing or broken catalogue is reported once and
    // stays empty until Forget, instead of being read again at each lookup.
    s.catalogueLoaded = true;
    std::vector<std::string>& errors = s.catalogueErrors;
    const fs::path file = s.root / "assets.json";
    const std::string shown = DisplayPath(file);
    const auto json = ReadObjectTable(
        file, shown, "no asset catalogue",
        "an object of sections (sprites, sounds, fonts, materials, renderTargets)", errors);
    if (json) {
        for (auto& [sectionKey, section] : json->items()) {
            // Stays null for a section that matches no row, which is reported while the others
            // still load.
            const Section* sec = nullptr;
            for (auto& x : kSections)
                if (sectionKey == x.key) sec = &x;
            if (sec)
                ReadSection(*sec, section, shown, s.root, s.assets[sec->kind], errors);
            else
                errors.push_back(shown + ": unknown section \"" + sectionKey +
                                 "\" (known: sprites, sounds, fonts, materials, renderTargets)");
        }
    }
    if (s.logErrors)
        for (auto& e : errors) Log::Error(e);
}

void AssetDatabase::LoadProject() {
    State& s = S();
    if (s.projectLoaded) return;
    // As in LoadCatalogue, a failed read is not repeated. The defaults below are still filled in,
    // so lookups work without a project.json.
    s.projectLoaded = true;
    std::vector<std::string>& errors = s.projectErrors;
    const fs::path file = s.root / "project.json";
    const std::string shown = DisplayPath(file);
    const auto json = ReadObjectTable(file, shown, "no project table",
                                      "{\"layers\": {...}, \"tags\": [...]}", errors);
    if (json) {
        for (auto& [key, value] : json->items()) {
            if (key == "layers")
                ReadLayers(value, shown, s, errors);
            else if (key == "tags")
                ReadTags(value, shown, s, errors);
            else
                errors.push_back(shown + ": unknown key \"" + key + "\" (known: layers, tags)");
        }
    }
    // Every project has these two; a table may rename layer 0 but never loses "Untagged".
    if (s.layerNames[0].empty() && !s.layers.contains(kDefaultLayer)) {
        // Needs both layer 0 unnamed and the name unused. With {"Ground": 0} no "Default" layer is
        // made; with {"Default": 3} the name stays on 3 and layer 0 has none, so the two tables
        // keep agreeing.
        s.layerNames[0] = kDefaultLayer;
        s.layers[kDefaultLayer] = 0;
    }
    // Inserted after ReadTags, so a project that lists this tag itself is not told that it is
    // listed twice.
    s.tags.insert(SceneObject::kUntaggedTag);
    if (s.logErrors)
        for (auto& e : errors) Log::Error(e);
}

std::shared_ptr<const Asset> AssetDatabase::Find(std::string_view kind, std::string_view name) {
    LoadCatalogue();
    auto& assets = S().assets;
    auto bucket = assets.find(kind);
    // A kind has a bucket only if its section appeared in assets.json, so an unknown kind and an
    // absent section both give nullptr.
    if (bucket == assets.end()) return nullptr;
    auto it = bucket->second.find(name);
    return it == bucket->second.end() ? nullptr : it->second;
}

std::vector<std::string> AssetDatabase::Names(std::string_view kind) {
    LoadCatalogue();
    std::vector<std::string> out;
    auto& assets = S().assets;
    // Uses find rather than operator[], which would add an empty bucket for each unknown kind
    // asked about. The order comes from the map's sorted keys.
    if (auto bucket = assets.find(kind); bucket != assets.end())
        for (auto& [name, asset] : bucket->second) out.push_back(name);
    return out;
}

const std::vector<std::string>& AssetDatabase::CatalogueErrors() {
    LoadCatalogue();
    return S().catalogueErrors;
}

std::shared_ptr<const Template> AssetDatabase::FindTemplate(std::string_view name,
                                                            std::vector<std::string>* errors) {
    State& s = S();
    auto it = s.templates.find(name);
    // First request for this name since the last Forget: the outcome, good or bad, is stored. A
    // template file that is added or corrected later is therefore not noticed until the cache is
    // emptied.
    if (it == s.templates.end()) {
        TemplateEntry entry;
        const std::string n(name);
        // A template name is a file name in templates/, never a path out of it.
        if (n.empty() || n.find_first_of("/\\") != std::string::npos || n[0] == '.')
            entry.errors.push_back("bad template name \"" + n + "\"");
        else
            entry.data = Template::LoadFile(s.root / "templates" / (n + ".json"), n, entry.errors);
        it = s.templates.emplace(n, std::move(entry)).first;
    }
    // Reasons are appended, leaving what the caller already collected, and are given again on
    // every failed lookup, not just the first.
    if (!it->second.data && errors)
        errors->insert(errors->end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.data;
}

std::optional<int> AssetDatabase::LayerByName(std::string_view name) {
    LoadProject();
    auto& layers = S().layers;
    auto it = layers.find(name);
    if (it == layers.end()) return std::nullopt;
    return it->second;
}

std::string AssetDatabase::LayerName(int layer) {
    LoadProject();
    // Guards the array index; a valid but unnamed layer also gives an empty string.
    if (layer < 0 || layer > 31) return {};
    return S().layerNames[size_t(layer)];
}

bool AssetDatabase::IsKnownTag(std::string_view tag) {
    LoadProject();
    return S().tags.contains(tag);
}

const std::vector<std::string>& AssetDatabase::ProjectErrors() {
    // Loading first means the list is complete even if no layer or tag was looked up before.
    LoadProject();
    return S().projectErrors;
}

FM_PROCESS_STATE("engine/data AssetDatabase", &AssetDatabase::ResetForTests,
                 ProcessState::Order::Engine);

}  // namespace engine
