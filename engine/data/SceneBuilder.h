// SceneBuilder: turns scene and template JSON into scene objects, the LoadContext behind every
// field read. It expands template instances (with their overrides) before building, so each
// field is read exactly once, in the context of the file it was written in; it resolves
// references once the whole tree exists; and it collects every error with file, object path
// and field. SceneLoader, Instantiate and Validator drive it; game code does not.
//
// An object: {"name": "Player", "tag": "Player", "layer": "Default" (or 0..31), "active": true,
//   "position": [x,y,z], "rotation": [ex,ey,ez] (local Euler degrees), "scale": [x,y,z],
//   "components": [{"type": "IdleEngine", "enabled": true, "<field>": value, ...}],
//   (a component with an editor field named "type" names its own type under "component":
//   {"component": "Resource", "type": "Gem", "n": 1}),
//   "children": [OBJECT, ...]}; only "name" is required ("enabled" is the behaviour's flag
//   unless the type has a field of that name).
// Instance ids: objects get 1, 2, 3, ... in build order, except one whose scene-file entry
//   gives "id": N (an object a save keeps by id): it gets N, and "formerIds": [M, ...] lists the
//   ids earlier builds gave it (Scene::CurrentInstanceId maps them to N). Build order passes
//   over every such id. An id or former id belongs to one object of the scene; a template
//   gives none (it is built many times), though an instance of one in a scene file may.
// A template instance: {"template": "ResourceUI", ...the same keys...}: the template's root,
//   then the instance's keys: plain keys replace, a component whose type the template root has
//   gets the listed fields replaced (others are added), children are appended.
// Paths: in a scene file from the scene root ("Canvas/Dashboard"); in a template relative to
// the template's root ("." is the root, "Icon/Label" below it); an instance's own keys are read
// in the terms of the file that holds the instance. A path through a level with two children of
// the same name is an error rather than a guess.
// Error messages: `FILE: object "PATH", Type.field: what is wrong`, PATH written as the file
// writes paths (a template's root is ".").
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Reflect.h"
#include "engine/data/Template.h"

namespace engine {

class SceneBuilder : public LoadContext {
  public:
    /// Builds into `scene` (the caller holds a Scene::BuildScope); errors are appended to
    /// `errors`, each once.
    SceneBuilder(Scene& scene, std::vector<std::string>& errors);
    ~SceneBuilder() override;
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    /// Builds a scene file's "objects" list as scene roots, in file order.
    void BuildSceneObjects(const Json& objects, const std::filesystem::path& file);
    /// Builds one instance of `t` under `parent` (a root when null); nullptr when not even its
    /// root object could be made.
    SceneObject* BuildTemplate(const std::shared_ptr<const Template>& t, Transform* parent);
    /// Reports an error against a whole file (no object).
    void FileError(const std::filesystem::path& file, const std::string& message);
    /// Resolves every reference read so far, then lets every component made check its data
    /// (Component::Validate). Call once, after the last Build call.
    void Finish();

    /// The errors of building `t` on its own, worked out once per template in a scratch scene
    /// and cached on it. Empty while that check is running (a template that refers to itself).
    static const std::vector<std::string>& CheckTemplate(const std::shared_ptr<const Template>& t);

    // LoadContext.
    void Error(const std::string& message) override;
    void Defer(std::function<void()> fn) override;
    SceneObject* ResolveObject(std::string_view path) override;
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override;
    std::shared_ptr<const Asset> FindAsset(std::string_view kind, std::string_view name) override;

  private:
    // One file being read: a scene, or one template instance (its own context, since template
    // paths are relative to the instance's root).
    struct FileCtx {
        std::string file;                // as shown in messages
        std::string templateName;        // "" for a scene file
        const FileCtx* outer = nullptr;  // the file holding this instance (for cycle checks)
        SceneObject* root = nullptr;     // the instance's root, once built
        bool IsTemplate() const { return !templateName.empty(); }
    };
    // Where a field read happens, for messages.
    struct Location {
        const FileCtx* ctx = nullptr;
        SceneObject* object = nullptr;
        std::string pending;  // object path before the object exists
        std::string component;
        std::string field;
    };
    // A piece of JSON and the file it was written in.
    struct Src {
        const Json* json = nullptr;
        const FileCtx* ctx = nullptr;
        explicit operator bool() const { return json != nullptr; }
    };
    struct FieldSrc {
        std::string name;
        Src src;
    };
    struct ComponentSpec {
        std::string type;
        Src src;
        std::vector<FieldSrc> fields;
    };
    // An object with every template expanded and every override applied, before building.
    struct ObjectSpec {
        std::string name;
        Src tag, layer, active, position, rotation, scale, id, formerIds;
        std::vector<ComponentSpec> components;
        std::vector<Src> children;
        std::vector<FileCtx*> rootOf;  // template instances rooted at this object
    };
    struct Deferred {
        Location at;
        std::function<void()> fn;
    };
    // A component made by this builder, validated once references are resolved.
    struct Made {
        Location at;
        Component* component = nullptr;
    };

    bool Expand(const Src& src, SceneObject* parent, bool isCtxRoot, ObjectSpec& spec, int depth);
    SceneObject* Build(ObjectSpec& spec, Transform* parent, int depth);
    void ApplyObjectKeys(const ObjectSpec& spec, SceneObject& obj);
    /// The id `spec` gives its object (0: build order), checked against every other object's;
    /// its former ids are recorded once the object exists.
    int ExplicitId(const ObjectSpec& spec, const std::string& path, std::vector<int>& former);
    /// Whose id `id` is, for messages ("" when nobody's yet); claims it for `path`.
    std::string ClaimId(int id, const std::string& path, const char* as);
    void AddRaw(const std::string& line);
    std::string Format(const Location& loc, const std::string& message) const;
    /// Path of `obj` as the file `ctx` writes it.
    static std::string ObjectPath(const FileCtx& ctx, const SceneObject& obj);

    Scene& scene_;
    std::vector<std::string>& errors_;
    std::set<std::string> seen_;
    int errorCount_ = 0;        // every report, repeats included
    std::deque<FileCtx> ctxs_;  // stable addresses; locations point at them
    std::unique_ptr<Location> current_;
    std::vector<Deferred> deferred_;
    std::vector<Made> made_;
    std::vector<std::shared_ptr<const Template>> used_;  // keeps the JSON we point into alive
    std::map<int, std::string> idOwners_;  // explicit and former ids -> "the id of \"PATH\""
};

}  // namespace engine
