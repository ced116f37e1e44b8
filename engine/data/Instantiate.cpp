/*
 * Adds objects to a scene either by building a template or by copying a live object tree. Both
 * ways build inside a Scene::BuildScope and call WakeTree on the new root once that scope has
 * closed. A template is checked before anything is created, and a failure gives nullptr. A copy
 * sends each registered component's fields through their codecs: written to Json from the
 * original, then read into the new component, with references into the copied tree redirected to
 * the new objects. Problems with single fields or components are logged and the copy is still
 * returned.
 */
#include "engine/data/Instantiate.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/SceneBuilder.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (auto& e : errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}

// Null `position` or `rotation` keeps the pose the build gave the root. Each failure logs one line
// and returns nullptr.
SceneObject* FromTemplate(Scene* scene, const TemplateRef& ref, Transform* parent,
                          const Vec3* position, const Quat* rotation) {
    const std::string what = "Cannot instantiate template \"" + ref.name + "\": ";
    if (!scene) {
        Log::Error(what + "there is no active scene");
        return nullptr;
    }
    if (parent && &parent->GetScene() != scene) {
        Log::Error(what + "the parent belongs to another scene");
        return nullptr;
    }
    // The local shared_ptr keeps the template alive for the whole build. A template found by name
    // is not stored back into `ref`, so a reference without data is looked up again on each call.
    std::shared_ptr<const Template> t = ref.data;
    if (!t) {
        if (ref.name.empty()) {
            Log::Error("Cannot instantiate an empty template reference");
            return nullptr;
        }
        std::vector<std::string> errors;
        t = AssetDatabase::FindTemplate(ref.name, &errors);
        if (!t) {
            Log::Error(what + JoinErrors(errors));
            return nullptr;
        }
    }
    // Checked once per template, so a bad one never puts half an object into the scene.
    if (const auto& errors = SceneBuilder::CheckTemplate(t); !errors.empty()) {
        Log::Error(what + JoinErrors(errors));
        return nullptr;
    }
    SceneObject* root = nullptr;
    std::vector<std::string> errors;
    {
        Scene::BuildScope scope(*scene);
        SceneBuilder builder(*scene, errors);
        root = builder.BuildTemplate(t, parent);
        builder.Finish();
        // Placement waits for Finish and is skipped after an error, since that root is discarded
        // below.
        if (root && errors.empty()) {
            if (position) root->GetTransform().SetPosition(*position);
            if (rotation) root->GetTransform().SetRotation(*rotation);
        }
    }
    if (!root || !errors.empty()) {
        // Only reachable if building differs from the check; never wake a broken copy.
        Log::Error(what + JoinErrors(errors));
        if (root) {
            root->SetActive(false);
            scene->Destroy(root);
        }
        return nullptr;
    }
    scene->WakeTree(*root);
    return root;
}

// ---------------------------------------------------------------------------------------------
// Copies of live objects.

// Reference fields are written as object paths, and names repeat (a train of "Cart"s), so
// a path cannot say which object was meant. While the fields are written every object in the
// scene carries a unique token instead of its name; the last path element then names exactly
// one object.
constexpr char kTokenMark = '\x1f';

// Swaps the name of every object in the scene for a token and puts the names back on destruction,
// also when an exception leaves the block. It covers the whole scene because a copied field may
// refer to an object outside the copied tree. It holds raw pointers, so no object may be destroyed
// while it lives.
class NameTokens {
  public:
    explicit NameTokens(Scene& scene) {
        for (Transform* r : scene.Roots())
            r->GetObject().ForEachInHierarchy([&](SceneObject& o) { objects.push_back(&o); });
        names.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            names.push_back(std::move(objects[i]->name));
            // Object 12 is named by the mark followed by "12". Tokens hold no slash, so a name
            // that contains one cannot confuse the search for the last path element.
            objects[i]->name = kTokenMark + std::to_string(i);
        }
    }
    ~NameTokens() {
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->name = std::move(names[i]);
    }
    NameTokens(const NameTokens&) = delete;
    NameTokens& operator=(const NameTokens&) = delete;

    std::vector<SceneObject*> objects;  // index = token

  private:
    std::vector<std::string> names;
};

// Resolves what the field codecs ask for during a copy. It keeps references to the caller's token
// list and copy map; the map is still empty at construction and must be complete before Finish
// runs.
class CloneContext : public LoadContext {
  public:
    CloneContext(Scene& scene, const std::vector<SceneObject*>& byToken,
                 const std::unordered_map<const SceneObject*, SceneObject*>& copies)
        : scene_(scene), byToken_(byToken), copies_(copies) {}

    // Location put before each error. Copy sets it before each field read, and Finish restores the
    // one saved with each deferred step.
    std::string where;
    std::vector<std::string> errors;

    void Error(const std::string& message) override { errors.push_back(where + ": " + message); }
    void Defer(std::function<void()> fn) override { deferred_.push_back({where, std::move(fn)}); }
    // Takes the last path element: for mark+"4/"+mark+"12" that is token 12, so byToken_[12]. If
    // that object was copied, its copy is returned; otherwise the original is, so references
    // leaving the tree still point to the same object.
    SceneObject* ResolveObject(std::string_view path) override {
        const size_t slash = path.rfind('/');
        const std::string_view last =
            slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (last.size() > 1 && last[0] == kTokenMark) {
            size_t index = 0;
            for (char ch : last.substr(1)) index = index * 10 + size_t(ch - '0');
            if (index >= byToken_.size()) return nullptr;
            SceneObject* target = byToken_[index];
            auto it = copies_.find(target);
            return it == copies_.end() ? target : it->second;
        }
        return scene_.Find(path);
    }
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override {
        std::vector<std::string> errs;
        auto t = AssetDatabase::FindTemplate(name, &errs);
        // The TemplateRef codec reports nothing when it gets null, so the error has to come from
        // here.
        if (!t) Error(JoinErrors(errs));
        return t;
    }
    // Adds no error of its own, because the AssetRef codec already reports a null result.
    std::shared_ptr<const Asset> FindAsset(std::string_view kind, std::string_view name) override {
        return AssetDatabase::Find(kind, name);
    }
    void Finish() {
        // A step may call Defer again. The size is therefore read on each pass, and the function
        // is moved out first, because growing the vector would move the element being run.
        for (size_t i = 0; i < deferred_.size(); ++i) {
            where = deferred_[i].first;
            auto fn = std::move(deferred_[i].second);
            fn();
        }
        deferred_.clear();
    }

  private:
    Scene& scene_;
    const std::vector<SceneObject*>& byToken_;
    const std::unordered_map<const SceneObject*, SceneObject*>& copies_;
    std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

// Works in strict order: list the tree, write its fields, create all objects and components, read
// the fields, resolve references, place the root, wake it. Returns nullptr only when the parent
// belongs to another scene.
SceneObject* Copy(const SceneObject& originalRef, Transform* parent, const Vec3* position,
                  const Quat* rotation) {
    SceneObject& original = const_cast<SceneObject&>(originalRef);  // read only below
    Scene& scene = original.GetScene();
    const std::string what = "Instantiate(copy of \"" + original.Path() + "\")";
    if (parent && &parent->GetScene() != &scene) {
        Log::Error(what + ": the parent belongs to another scene");
        return nullptr;
    }
    // The tree as it is now: the copy may go below the original itself.
    struct Node {
        SceneObject* src;
        int parent;
        std::vector<std::pair<const Component*, std::vector<Json>>> components;
    };
    // Parents come before their children. A root with child B and grandchild C gives parent
    // indexes -1, 0, 1, so the build loop finds each parent's copy already made.
    std::vector<Node> nodes;
    auto collect = [&](auto& self, SceneObject& o, int parentIndex) -> void {
        const int me = static_cast<int>(nodes.size());
        nodes.push_back({&o, parentIndex, {}});
        for (Transform* c : o.GetTransform().Children()) self(self, c->GetObject(), me);
    };
    collect(collect, original, -1);

    std::vector<std::string> problems;
    std::vector<SceneObject*> byToken;
    {
        // The tokens must be gone before objects are created, since the build loop takes the
        // copies' names from the originals. This block ends that lifetime.
        NameTokens tokens(scene);
        for (Node& n : nodes)
            for (auto& c : n.src->Components()) {
                // Left out here because the build loop sets the new object's own transform from
                // the local pose.
                if (dynamic_cast<const Transform*>(c.get())) continue;
                std::vector<Json> values;
                if (const TypeInfo* type = c->Type())
                    for (auto& f : type->fields) values.push_back(f.write(*c));
                n.components.push_back({c.get(), std::move(values)});
            }
        byToken = tokens.objects;
    }

    std::unordered_map<const SceneObject*, SceneObject*> copies;
    CloneContext ctx(scene, byToken, copies);
    SceneObject* root = nullptr;
    {
        Scene::BuildScope scope(scene);
        struct Pending {
            Component* copy;
            const TypeInfo* type;
            const std::vector<Json>* values;
            const SceneObject* src;
        };
        // Field reads wait until the tree is complete. The pointers into `nodes` stay valid
        // because that list no longer changes.
        std::vector<Pending> pending;
        for (Node& n : nodes) {
            Transform* p =
                n.parent < 0 ? parent : &copies.at(nodes[size_t(n.parent)].src)->GetTransform();
            SceneObject* c = scene.CreateObject(n.src->name, p);
            c->tag = n.src->tag;
            c->layer = n.src->layer;
            c->SetActive(n.src->ActiveSelf());
            const Transform& st = n.src->GetTransform();
            c->GetTransform().SetLocalPosition(st.LocalPosition());
            c->GetTransform().SetLocalRotation(st.LocalRotation());
            c->GetTransform().SetLocalScale(st.LocalScale());
            copies[n.src] = c;
            for (auto& [srcComp, values] : n.components) {
                const TypeInfo* type = srcComp->Type();
                // The component is dropped and the rest of the copy goes on. Its missing type was
                // already allowed for above, where it got an empty value list.
                if (!type || !type->create) {
                    problems.push_back("component " + std::string(typeid(*srcComp).name()) +
                                       " on \"" + n.src->name + "\" is not registered; not copied");
                    continue;
                }
                Component* copy = c->AddComponent(type->create());
                copy->SetEnabled(srcComp->IsEnabled());
                pending.push_back({copy, type, &values, n.src});
            }
        }
        root = copies.at(&original);
        // Without a parent the local pose would lose the original's parent. With the original at
        // local x = 1 under an unrotated, unscaled parent at x = 10, the copy goes to x = 11, not
        // 1. Scale stays the local one.
        if (!parent) {
            root->GetTransform().SetPosition(original.GetTransform().Position());
            root->GetTransform().SetRotation(original.GetTransform().Rotation());
        }
        for (Pending& p : pending)
            for (size_t i = 0; i < p.type->fields.size() && i < p.values->size(); ++i) {
                const FieldInfo& f = p.type->fields[i];
                ctx.where = "\"" + p.src->name + "\", " + p.type->name + "." + f.name;
                try {
                    // The reader includes any FieldRules check, so a live value that code set out
                    // of range is copied but also reported.
                    f.read(*p.copy, (*p.values)[i], ctx);
                } catch (const std::exception& e) {
                    ctx.Error(e.what());
                }
            }
        // Object and component references are null until this runs, as their codec only defers the
        // lookup.
        ctx.Finish();
        if (position) root->GetTransform().SetPosition(*position);
        if (rotation) root->GetTransform().SetRotation(*rotation);
    }
    problems.insert(problems.end(), ctx.errors.begin(), ctx.errors.end());
    // All problems go into one log line, and the copy is woken and returned regardless.
    if (!problems.empty()) Log::Error(what + ": " + JoinErrors(problems));
    scene.WakeTree(*root);
    return root;
}

}  // namespace

// With no active scene, FromTemplate logs the error and returns nullptr.
SceneObject* Instantiate(const TemplateRef& t, Transform* parent) {
    return FromTemplate(SceneManager::ActiveScene(), t, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
    return FromTemplate(SceneManager::ActiveScene(), t, parent, &position, &rotation);
}

SceneObject* Instantiate(Scene& scene, const TemplateRef& t, Transform* parent) {
    return FromTemplate(&scene, t, parent, nullptr, nullptr);
}

SceneObject* Instantiate(Scene& scene, const TemplateRef& t, const Vec3& position,
                         const Quat& rotation, Transform* parent) {
    return FromTemplate(&scene, t, parent, &position, &rotation);
}

// The copy goes into the original's scene, which need not be the active one.
SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

}  // namespace engine
