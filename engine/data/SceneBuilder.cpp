/*
 * Builds live objects in a Scene from the JSON of scenes and templates, collecting errors rather
 * than stopping at the first. Expand merges a template's keys with the instance's overrides into
 * an ObjectSpec before the object exists; Build then creates the object, its components and their
 * fields, and does the same for the children. Both keep current_ pointing at what is being read,
 * because Error takes the file, object and field of its message from there. Finish must follow the
 * building: it runs the deferred steps and then validates the components. Specs point into the
 * JSON, which must outlive the build.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <typeindex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ExpansionCount.h"
#include "engine/data/FieldCodec.h"

namespace engine {

namespace {

// Deeper nesting than this is a data error, not a reason to run out of stack.
constexpr int kMaxDepth = 64;

// Cuts long JSON to 80 bytes, 77 plus three dots, so that a whole subtree given by mistake does
// not fill the message.
std::string Short(const Json& j) {
    std::string s = j.dump();
    if (s.size() > 80) s = s.substr(0, 77) + "...";
    return s;
}

// An instance id as a scene file writes it: a whole number from 1 up.
std::optional<int> AsInstanceId(const Json& v) {
    // Unsigned comes first because nlohmann counts an unsigned number as an integer too, and a
    // huge one would wrap if read as int64_t. A number with a fraction part, even 3.0, is a float
    // and gives no id.
    if (v.is_number_unsigned()) {
        const uint64_t n = v.get<uint64_t>();
        if (n >= 1 && n <= uint64_t{INT32_MAX}) return static_cast<int>(n);
    } else if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n >= 1 && n <= INT32_MAX) return static_cast<int>(n);
    }
    return std::nullopt;
}

// Every id and former id the scene file's objects give (without expanding templates, which
// give none), so that build order passes over them.
std::vector<int> GivenIds(const Json& objects) {
    std::vector<int> out;
    // A list of pending nodes instead of recursion: this runs before Expand has checked the
    // nesting depth, so deep data must not use up the call stack. Malformed ids are passed over in
    // silence here and reported by ExplicitId.
    std::vector<const Json*> stack{&objects};
    while (!stack.empty()) {
        const Json& j = *stack.back();
        stack.pop_back();
        if (j.is_array()) {
            for (const Json& o : j) stack.push_back(&o);
            continue;
        }
        if (!j.is_object()) continue;
        if (auto id = j.find("id"); id != j.end())
            if (auto n = AsInstanceId(*id)) out.push_back(*n);
        if (auto former = j.find("formerIds"); former != j.end() && former->is_array())
            for (const Json& f : *former)
                if (auto n = AsInstanceId(f)) out.push_back(*n);
        // Pushes the list itself; the array branch above spreads it into objects on a later round.
        if (auto children = j.find("children"); children != j.end()) stack.push_back(&*children);
    }
    return out;
}

std::string FieldList(const TypeInfo& type) {
    std::string out;
    for (auto& f : type.fields) out += (out.empty() ? "" : ", ") + f.name;
    return out.empty() ? "none" : out;
}

}  // namespace

SceneBuilder::SceneBuilder(Scene& scene, std::vector<std::string>& errors)
    : scene_(scene), errors_(errors), current_(std::make_unique<Location>()) {}

SceneBuilder::~SceneBuilder() = default;

// ---------------------------------------------------------------------------------------------
// Errors.

std::string SceneBuilder::ObjectPath(const FileCtx& ctx, const SceneObject& obj) {
    // For Hand under Arm under the instance root the walk goes upwards: "Hand", then "Arm/Hand",
    // then it meets the root and stops. The root itself is ".".
    if (!ctx.IsTemplate()) return obj.Path();
    // Relative to the instance root, as template paths are written.
    std::string path;
    for (const Transform* t = &obj.GetTransform(); t; t = t->Parent()) {
        if (&t->GetObject() == ctx.root) return path.empty() ? "." : path;
        path = path.empty() ? t->GetObject().name : t->GetObject().name + "/" + path;
    }
    // The walk reached the top without meeting the context's root, so the object has no relative
    // path and is shown by its full one.
    return obj.Path();
}

// Gives lines such as: file: object "Yard/Fan", Wind.tInterval: message. The pending path stands
// in while the object does not exist yet, and parts that are empty are left out with their
// separators.
std::string SceneBuilder::Format(const Location& loc, const std::string& message) const {
    std::string s = loc.ctx ? loc.ctx->file : std::string("(data)");
    const std::string path =
        loc.object && loc.ctx ? ObjectPath(*loc.ctx, *loc.object) : loc.pending;
    if (!path.empty()) s += ": object \"" + path + "\"";
    std::string what = loc.component;
    if (!loc.field.empty()) what = what.empty() ? loc.field : what + "." + loc.field;
    if (!what.empty()) s += (path.empty() ? ": " : ", ") + what;
    return s + ": " + message;
}

void SceneBuilder::AddRaw(const std::string& line) {
    // A template used fifty times yields the same line fifty times, as its paths are relative to
    // the instance; the set lets the first one through.
    if (seen_.insert(line).second) errors_.push_back(line);
}

void SceneBuilder::Error(const std::string& message) {
    // Counts calls, including those whose line turns out to be a repeat. ApplyObjectKeys compares
    // the count before and after a read, so counting stored lines instead would miss a repeated
    // error.
    ++errorCount_;
    AddRaw(Format(*current_, message));
}

void SceneBuilder::FileError(const std::filesystem::path& file, const std::string& message) {
    AddRaw(AssetDatabase::DisplayPath(file) + ": " + message);
}

// ---------------------------------------------------------------------------------------------
// LoadContext.

void SceneBuilder::Defer(std::function<void()> fn) {
    // Stores a copy of the current location, so that an error in the late step names the field
    // that asked for it and not whatever was built last.
    deferred_.push_back({*current_, std::move(fn)});
}

// Deferred steps come before any Validate, so components are validated with the values those steps
// fill in. An exception in either becomes an error at its own location and the loop goes on.
void SceneBuilder::Finish() {
    // Index loop: a deferred step may defer again.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        *current_ = deferred_[i].at;
        // Taken out of the list before the call, so that the running function does not live in an
        // element that a further Defer could move.
        auto fn = std::move(deferred_[i].fn);
        try {
            fn();
        } catch (const std::exception& e) {
            Error(e.what());
        }
    }
    deferred_.clear();
    std::vector<std::string> problems;
    for (const Made& m : made_) {
        problems.clear();
        try {
            m.component->Validate(problems);
        } catch (const std::exception& e) {
            // Joins whatever Validate had listed before it threw, so those problems are not lost.
            problems.push_back(e.what());
        }
        *current_ = m.at;
        for (auto& p : problems) Error(p);
    }
    // Emptied so that a later Finish on the same builder does not validate these components again.
    made_.clear();
    *current_ = {};
}

// Follows names down the tree, one level per path part, starting from the scene's roots or, for a
// template, from the children of the instance root. A template's path therefore cannot reach
// outside its own instance. Not found gives nullptr without a message, which leaves the wording to
// the caller; an ambiguous name is reported here.
SceneObject* SceneBuilder::ResolveObject(std::string_view path) {
    const FileCtx* ctx = current_->ctx;
    if (path.empty() || !ctx) return nullptr;
    const std::string full(path);
    if (path.starts_with("./")) path.remove_prefix(2);
    const std::vector<Transform*>* level = nullptr;
    SceneObject* at = nullptr;
    if (ctx->IsTemplate()) {
        if (!ctx->root) return nullptr;
        if (path == ".") return ctx->root;
        at = ctx->root;
        level = &at->GetTransform().Children();
    } else {
        level = &scene_.Roots();
    }
    while (!path.empty()) {
        // "Arm/Hand" gives the part "Arm" and leaves "Hand"; the next round finds no slash, takes
        // "Hand" and leaves nothing, which ends the loop.
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        SceneObject* found = nullptr;
        int count = 0;
        for (Transform* t : *level)
            if (t->GetObject().name == part) {
                if (!found) found = &t->GetObject();
                ++count;
            }
        if (!found) return nullptr;
        if (count > 1) {
            Error("path \"" + full + "\" is ambiguous: " + std::to_string(count) +
                  " objects named \"" + std::string(part) + "\"" +
                  (at ? " under \"" + at->name + "\"" : std::string(" at the root")));
            // The walk ends at the first match of this part, even if more of the path is left. The
            // error is already recorded, so a result other than nullptr does not mean success.
            return found;
        }
        at = found;
        level = &at->GetTransform().Children();
    }
    return at;
}

std::shared_ptr<const Template> SceneBuilder::FindTemplate(std::string_view name) {
    std::vector<std::string> errors;
    auto t = AssetDatabase::FindTemplate(name, &errors);
    if (!t) {
        for (auto& e : errors) Error(e);
        return nullptr;
    }
    // A referenced template must build too, or Instantiate would fail later at run time.
    for (auto& e : CheckTemplate(t)) AddRaw(e);
    // Returned even if its check found errors. Those lines already carry their own file and path,
    // so they went in unformatted and did not raise errorCount_.
    return t;
}

std::shared_ptr<const Asset> SceneBuilder::FindAsset(std::string_view kind, std::string_view name) {
    return AssetDatabase::Find(kind, name);
}

// ---------------------------------------------------------------------------------------------
// Expansion: templates and overrides, before any object exists.

bool SceneBuilder::Expand(const Src& src, SceneObject* parent, bool isCtxRoot, ObjectSpec& spec,
                          int depth) {
    // Works from the inside out: a template, with any template it is based on, fills the spec
    // first, then this level's keys go over it, so the outermost instance wins. False means there
    // is no object to build. A bad single key is reported but does not stop the rest, so true does
    // not mean free of errors.
    const Json& j = *src.json;
    // Where this object will be, for messages until it exists.
    std::string shownName = "?";
    if (j.is_object()) {
        if (auto n = j.find("name"); n != j.end() && n->is_string())
            shownName = *n;
        else if (auto t = j.find("template"); t != j.end() && t->is_string())
            shownName = *t;
    }
    std::string pending = shownName;
    if (isCtxRoot && src.ctx->IsTemplate()) {
        pending = ".";
    } else if (parent) {
        const std::string base = ObjectPath(*src.ctx, *parent);
        // Directly under a template's root the base is "." and the name stands alone; one level
        // further down it becomes "Arm/Hand". This matches what ObjectPath gives once the object
        // exists.
        if (base != ".") pending = base + "/" + shownName;
    }
    *current_ = {src.ctx, nullptr, pending, "", ""};

    if (!j.is_object()) {
        Error("expected an object, got " + Short(j));
        return false;
    }
    // A child adds one level, and so does the step from an instance into its template. Depth 64
    // still passes, 65 is refused.
    if (depth > kMaxDepth) {
        Error("objects are nested more than " + std::to_string(kMaxDepth) + " levels deep");
        return false;
    }

    const auto tmpl = j.find("template");
    if (tmpl != j.end()) {
        if (!tmpl->is_string()) {
            Error("\"template\" must be a template name, got " + Short(*tmpl));
            return false;
        }
        const std::string name = *tmpl;
        // A cycle is an instance of a template inside its own expansion.
        std::vector<std::string> chain;
        // Goes from the innermost context outwards and inserts at the front, so the message reads
        // from the outside in: with A holding B and B holding A it says "A -> B -> A". The same
        // template used twice side by side is no cycle, as neither context is the other's outer
        // one.
        for (const FileCtx* c = src.ctx; c; c = c->outer)
            if (c->IsTemplate()) {
                chain.insert(chain.begin(), c->templateName);
                if (c->templateName == name) {
                    std::string text;
                    for (auto& n : chain) text += n + " -> ";
                    Error("template cycle: " + text + name);
                    return false;
                }
            }
        std::vector<std::string> errors;
        auto t = AssetDatabase::FindTemplate(name, &errors);
        if (!t) {
            for (auto& e : errors) Error(e);
            return false;
        }
        // Keeps the template alive, because the spec holds pointers into its JSON that Build reads
        // later.
        used_.push_back(t);
        // Specs, locations and other contexts keep pointers to this element, so ctxs_ must be a
        // container whose elements stay in place as it grows.
        FileCtx& tctx = ctxs_.emplace_back();
        tctx.file = AssetDatabase::DisplayPath(t->file);
        tctx.templateName = name;
        tctx.outer = src.ctx;
        if (!Expand(Src{&t->root, &tctx}, parent, true, spec, depth + 1)) return false;
        // Recorded for Build, which sets the context's root once the object exists. When a
        // template's root is itself an instance, several contexts end up in this list for one
        // object.
        spec.rootOf.push_back(&tctx);
        *current_ = {src.ctx, nullptr, pending, "", ""};
    } else {
        // An instance may leave the name out, since the expansion above has already set the
        // template's.
        const auto name = j.find("name");
        if (name == j.end()) {
            Error("an object needs a \"name\" (or a \"template\")");
            return false;
        }
        if (!name->is_string()) {
            Error("\"name\" must be a string, got " + Short(*name));
            return false;
        }
    }

    // The object's own keys; on an instance they override what the template set.
    const size_t fromTemplate = spec.components.size();
    for (auto& [key, value] : j.items()) {
        // The value is noted with its file and not read yet. Build reads what is left at the end,
        // so an error names the file that set the key, and a single key the instance overrides is
        // not read in its template form.
        const Src here{&value, src.ctx};
        if (key == "template") continue;
        if (key == "name") {
            if (!value.is_string())
                Error("\"name\" must be a string, got " + Short(value));
            else
                spec.name = value.get<std::string>();
        } else if (key == "tag") {
            spec.tag = here;
        } else if (key == "layer") {
            spec.layer = here;
        } else if (key == "active") {
            spec.active = here;
        } else if (key == "position") {
            spec.position = here;
        } else if (key == "rotation") {
            spec.rotation = here;
        } else if (key == "scale") {
            spec.scale = here;
        } else if (key == "id" || key == "formerIds") {
            if (src.ctx->IsTemplate())
                Error("\"" + key + "\" belongs to an object of a scene file: a template is built " +
                      "many times, so give it on the instance in the scene");
            else
                (key == "id" ? spec.id : spec.formerIds) = here;
        } else if (key == "components") {
            if (!value.is_array()) {
                Error("\"components\" must be a list, got " + Short(value));
                continue;
            }
            for (auto& c : value) {
                // The type name is under "component" when the component has an editor field
                // called "type" (a resource's kind), else under "type".
                const char* typeKey =
                    c.is_object() && c.contains("component") ? "component" : "type";
                if (!c.is_object() || !c.contains(typeKey) || !c[typeKey].is_string()) {
                    Error(std::string("a component needs a \"") + typeKey + "\" name, got " +
                          Short(c));
                    continue;
                }
                const std::string type = c[typeKey];
                // Only the template's own components are matched; the instance's are added.
                ComponentSpec* target = nullptr;
                // If the template has no Wind, an instance that lists Wind twice gets two of them;
                // if it has one, both entries set fields on that one. Of two in the template, the
                // first is the one that can be overridden.
                for (size_t i = 0; i < fromTemplate; ++i)
                    if (spec.components[i].type == type) {
                        target = &spec.components[i];
                        break;
                    }
                if (!target) {
                    spec.components.push_back({type, Src{&c, src.ctx}, {}});
                    target = &spec.components.back();
                }
                for (auto& item : c.items()) {
                    // Named, not a structured binding: the lambda below captures it.
                    const std::string& field = item.key();
                    if (field == typeKey) continue;
                    const Src fieldSrc{&item.value(), src.ctx};
                    // Template fields a=1, b=2 under an instance's a=5, c=3 become a=5, b=2, c=3.
                    // An overridden field keeps its place, and Build reads the fields in this
                    // order.
                    auto it =
                        std::find_if(target->fields.begin(), target->fields.end(),
                                     [&name = field](const FieldSrc& f) { return f.name == name; });
                    if (it != target->fields.end())
                        it->src = fieldSrc;
                    else
                        target->fields.push_back({field, fieldSrc});
                }
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                Error("\"children\" must be a list, got " + Short(value));
                continue;
            }
            // An instance's children are added after the template's and are not matched by name,
            // so repeating a name makes a second object.
            for (auto& child : value) spec.children.push_back({&child, src.ctx});
        } else {
            Error("unknown key \"" + key + "\" (an object has name, tag, layer, active, " +
                  "position, rotation, scale, components, children, id, formerIds" +
                  (tmpl != j.end() ? ", template)" : "; or template)"));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building.

void SceneBuilder::ApplyObjectKeys(const ObjectSpec& spec, SceneObject& obj) {
    // Set anew for each key, because the tag may come from the template's file and the position
    // from the scene's.
    auto at = [&](const Src& s, const char* field) { *current_ = {s.ctx, &obj, "", "", field}; };
    if (spec.tag) {
        at(spec.tag, "tag");
        const Json& v = *spec.tag.json;
        if (!v.is_string())
            Error("expected a tag name, got " + Short(v));
        else if (!AssetDatabase::IsKnownTag(v.get<std::string>()))
            Error("unknown tag " + v.dump() + " (tags are listed in project.json)");
        else
            obj.tag = v.get<std::string>();
    }
    if (spec.layer) {
        at(spec.layer, "layer");
        const Json& v = *spec.layer.json;
        if (v.is_string()) {
            if (auto n = AssetDatabase::LayerByName(v.get<std::string>()))
                obj.layer = *n;
            else
                Error("unknown layer " + v.dump() + " (layers are named in project.json)");
        } else if (v.is_number_integer()) {
            // A huge unsigned number can turn negative as int64_t, so the unsigned value is
            // compared as well. 31 is accepted, 32 is not.
            const int64_t n = v.get<int64_t>();
            if (n < 0 || n > 31 || (v.is_number_unsigned() && v.get<uint64_t>() > 31))
                Error("layer number out of range 0..31: " + v.dump());
            else
                obj.layer = static_cast<int>(n);
        } else {
            Error("expected a layer name or number, got " + Short(v));
        }
    }
    if (spec.active) {
        at(spec.active, "active");
        // Starts from the object's present value, so that what the codec does not write stays as
        // it was. Position and scale below do the same.
        bool active = obj.ActiveSelf();
        FieldCodec<bool>::Read(active, *spec.active.json, *this);
        obj.SetActive(active);
    }
    Transform& t = obj.GetTransform();
    if (spec.position) {
        at(spec.position, "position");
        Vec3 p = t.LocalPosition();
        FieldCodec<Vec3>::Read(p, *spec.position.json, *this);
        t.SetLocalPosition(p);
    }
    if (spec.rotation) {
        at(spec.rotation, "rotation");
        Vec3 e(0);
        // Read returns nothing, so a raised count is how a failure shows. The angles start at zero
        // and not at the present rotation, so applying them after a failed read would wipe out the
        // template's rotation.
        const int before = errorCount_;
        FieldCodec<Vec3>::Read(e, *spec.rotation.json, *this);
        if (errorCount_ == before) t.SetLocalEulerAngles(e);
    }
    if (spec.scale) {
        at(spec.scale, "scale");
        Vec3 s = t.LocalScale();
        FieldCodec<Vec3>::Read(s, *spec.scale.json, *this);
        t.SetLocalScale(s);
    }
}

// Returns empty text if the id was free and now belongs to this path, else the earlier owner, such
// as: the id of "Yard/Coin". Ids and former ids share one map, so a former id also clashes with
// another object's present id.
std::string SceneBuilder::ClaimId(int id, const std::string& path, const char* as) {
    auto [at, isNew] = idOwners_.try_emplace(id, std::string(as) + " of \"" + path + "\"");
    return isNew ? std::string() : at->second;
}

// Runs before the object is created, because CreateObject takes the id; that is why the path comes
// in as text. Returns 0 if there is no usable id, the same value Build passes for an object that
// gives none.
int SceneBuilder::ExplicitId(const ObjectSpec& spec, const std::string& path,
                             std::vector<int>& former) {
    int id = 0;
    if (spec.id) {
        *current_ = {spec.id.ctx, nullptr, path, "", "id"};
        const std::optional<int> n = AsInstanceId(*spec.id.json);
        if (!n) {
            Error("expected an instance id (a whole number from 1 to 2147483647), got " +
                  Short(*spec.id.json));
        } else if (const std::string other = ClaimId(*n, path, "the id"); !other.empty()) {
            Error("instance id " + std::to_string(*n) + " is already " + other +
                  "; an id belongs to one object of the scene");
        } else {
            id = *n;
        }
    }
    if (spec.formerIds) {
        *current_ = {spec.formerIds.ctx, nullptr, path, "", "formerIds"};
        const Json& list = *spec.formerIds.json;
        if (!list.is_array()) {
            Error("expected a list of the ids earlier builds gave the object, got " + Short(list));
        } else if (!spec.id) {
            Error("former ids need the object's own \"id\"");
        } else {
            for (const Json& f : list) {
                const std::optional<int> n = AsInstanceId(f);
                if (!n) {
                    Error("expected an instance id (a whole number from 1 to 2147483647), got " +
                          Short(f));
                } else if (const std::string other = ClaimId(*n, path, "a former id");
                           !other.empty()) {
                    Error("former id " + std::to_string(*n) + " is already " + other +
                          ": a save holding it could not say which object it meant");
                } else if (id != 0) {
                    // Former ids are checked and claimed even if the object's own id was bad, but
                    // they are handed on only when there is a valid id for them to lead to.
                    former.push_back(*n);
                }
            }
        }
    }
    return id;
}

// Expects a spec that Expand accepted. Unknown component types and bad fields are reported and
// skipped, so the object is returned even when parts of it failed.
SceneObject* SceneBuilder::Build(ObjectSpec& spec, Transform* parent, int depth) {
    std::vector<int> former;
    int id = 0;
    if (spec.id || spec.formerIds)
        id = ExplicitId(spec, parent ? parent->GetObject().Path() + "/" + spec.name : spec.name,
                        former);
    SceneObject* obj = scene_.CreateObject(spec.name, parent, id);
    for (int f : former) scene_.AddFormerInstanceId(f, id);
    // Must come before any key or field is read: ObjectPath and ResolveObject measure template
    // paths from this root, and without it ResolveObject finds nothing.
    for (FileCtx* c : spec.rootOf) c->root = obj;
    ApplyObjectKeys(spec, *obj);

    for (ComponentSpec& comp : spec.components) {
        *current_ = {comp.src.ctx, obj, "", "", ""};
        const TypeInfo* type = TypeRegistry::Find(comp.type);
        if (!type) {
            Error("unknown component type \"" + comp.type + "\"");
            continue;
        }
        if (type->type == std::type_index(typeid(Transform))) {
            Error("\"Transform\" is not listed as a component; use position, rotation, scale");
            continue;
        }
        // RegisterComponent leaves the factory empty for a type that has no default constructor.
        if (!type->create) {
            Error("component type \"" + comp.type + "\" cannot be created from data");
            continue;
        }
        Component* c = obj->AddComponent(type->create());
        // Noted before the fields are read, so a component with a bad field is still validated in
        // Finish.
        made_.push_back({{comp.src.ctx, obj, "", comp.type, ""}, c});
        for (FieldSrc& f : comp.fields) {
            *current_ = {f.src.ctx, obj, "", comp.type, f.name};
            const FieldInfo* field = type->FindField(f.name);
            if (!field) {
                if (f.name == "enabled") {  // the behaviour's own flag, unless a field has the name
                    bool enabled = c->IsEnabled();
                    FieldCodec<bool>::Read(enabled, *f.src.json, *this);
                    c->SetEnabled(enabled);
                    continue;
                }
                Error("unknown field (" + comp.type + " has: " + FieldList(*type) + ")");
                continue;
            }
            try {
                // A throwing read becomes an error on this field, and the remaining fields are
                // still read.
                field->read(*c, *f.src.json, *this);
            } catch (const std::exception& e) {
                Error(e.what());
            }
        }
    }

    // Children are made after the components, so a field that refers to a child cannot find it
    // while being read and has to go through Defer. Expanding here, with the parent in place, also
    // gives messages the full path. A child that does not expand is left out and its siblings go
    // on.
    for (const Src& child : spec.children) {
        ObjectSpec childSpec;
        if (Expand(child, obj, false, childSpec, depth + 1))
            Build(childSpec, &obj->GetTransform(), depth + 1);
    }
    return obj;
}

void SceneBuilder::BuildSceneObjects(const Json& objects, const std::filesystem::path& file) {
    FileCtx& ctx = ctxs_.emplace_back();
    ctx.file = AssetDatabase::DisplayPath(file);
    *current_ = {&ctx, nullptr, "", "", ""};
    if (!objects.is_array()) {
        Error("\"objects\" must be a list of objects, got " + Short(objects));
        return;
    }
    // Counted before anything is built: a template bomb must not fill memory first.
    uint64_t total = 0, most = 0;
    const Json* heaviest = nullptr;
    for (const Json& o : objects) {
        const uint64_t n = ExpansionCount::Of(o);
        total += n;
        if (n > most) {
            most = n;
            heaviest = &o;
        }
        // Tested inside the loop so that counting stops as soon as the limit is passed. heaviest
        // is set by then: the total leaves zero only with an object that counts more than the
        // initial 0.
        if (total > ExpansionCount::kMaxObjects) {
            FileError(file, ExpansionCount::TooMany(*heaviest));
            return;
        }
    }
    // Reserved before the first object is created; otherwise an early object without an id could
    // be given the number a later one claims. The scene must be empty because objects already in
    // it may hold some of these ids.
    if (std::vector<int> given = GivenIds(objects); !given.empty()) {
        if (scene_.ObjectCount() != 0) {
            Error("a scene file that gives instance ids is built into a scene of its own");
            return;
        }
        scene_.ReserveInstanceIds(std::move(given));
    }
    for (const Json& o : objects) {
        ObjectSpec spec;
        if (Expand(Src{&o, &ctx}, nullptr, false, spec, 0)) Build(spec, nullptr, 0);
    }
}

// Does for a top-level template what Expand does for a nested one, but with no outer context.
// nullptr means nothing was built; an object can still come with errors, so callers must look at
// the list too. Finish is left to the caller.
SceneObject* SceneBuilder::BuildTemplate(const std::shared_ptr<const Template>& t,
                                         Transform* parent) {
    if (ExpansionCount::OfTemplate(*t) > ExpansionCount::kMaxObjects) {
        FileError(t->file, ExpansionCount::TooMany(t->root));
        return nullptr;
    }
    used_.push_back(t);
    FileCtx& ctx = ctxs_.emplace_back();
    ctx.file = AssetDatabase::DisplayPath(t->file);
    ctx.templateName = t->name;
    ObjectSpec spec;
    if (!Expand(Src{&t->root, &ctx}, parent ? &parent->GetObject() : nullptr, true, spec, 0))
        return nullptr;
    spec.rootOf.push_back(&ctx);
    return Build(spec, parent, 0);
}

// Builds the template once in a scratch scene and keeps the messages in the template, so later
// calls cost nothing. The returned list belongs to the template or is the static empty one.
const std::vector<std::string>& SceneBuilder::CheckTemplate(
    const std::shared_ptr<const Template>& t) {
    static const std::vector<std::string> none;
    if (t->check_ == Template::Check::Done) return t->checkErrors_;
    // Reached when a template refers back to itself through FindTemplate while its own check is
    // under way, directly or as A to B to A. The empty answer ends the recursion, and the outer
    // call still gathers the errors.
    if (t->check_ == Template::Check::Running) return none;
    t->check_ = Template::Check::Running;
    std::vector<std::string> errors;
    {
        // Never activated: no component of the scratch copy gets a life-cycle step.
        Scene scratch("(template " + t->name + ")");
        Scene::BuildScope scope(scratch);
        SceneBuilder b(scratch, errors);
        b.BuildTemplate(t, nullptr);
        // Has to run while the scratch scene exists, because deferred steps and Validate work on
        // its objects.
        b.Finish();
    }
    // Moved out after the block has ended, since the builder writes to this list until then.
    t->checkErrors_ = std::move(errors);
    t->check_ = Template::Check::Done;
    return t->checkErrors_;
}

}  // namespace engine
