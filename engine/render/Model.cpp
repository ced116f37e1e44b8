/*
 * Keeps the process-wide library of named mesh builders and the lookups into it. Registration
 * fills a name map whose values point at entries; a Model is just such a pointer, so copies are
 * cheap and equality means the same entry. The mesh itself is built when SharedMesh is first
 * called, and scene data passes through the codec at the end, by name.
 */
#include "engine/render/Model.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

struct Model::Entry {
    std::string name;
    BuildFn build = nullptr;
    mutable std::once_flag built;
    mutable std::shared_ptr<const Mesh> mesh;
};

namespace {

struct Library {
    std::vector<std::unique_ptr<Model::Entry>> entries;        // never removed: models point here
    std::map<std::string, Model::Entry*, std::less<>> byName;  // aliases share an entry

    // The name is tested before anything is stored, so a refused duplicate leaves the library
    // unchanged.
    void Add(std::string name, Model::BuildFn build) {
        if (byName.count(name) != 0)
            throw std::logic_error("Model::Register: a model named \"" + name +
                                   "\" is registered twice");
        auto entry = std::make_unique<Model::Entry>();
        entry->name = name;
        entry->build = build;
        byName.emplace(std::move(name), entry.get());
        entries.push_back(std::move(entry));
    }
    // The target must already be registered. It may itself be an alias, since the map gives the
    // entry behind it.
    void Alias(std::string alias, std::string_view of) {
        const auto it = byName.find(of);
        if (it == byName.end())
            throw std::logic_error("Model::RegisterAlias: no model named \"" + std::string(of) +
                                   "\"");
        if (byName.count(alias) != 0)
            throw std::logic_error("Model::RegisterAlias: a model named \"" + alias +
                                   "\" is registered twice");
        byName.emplace(std::move(alias), it->second);
    }
};

// Filled from static initialisers of other files, so made on first use. The basic shapes are
// in it from the start: a default model (the box) never depends on the order files start in.
Library& Lib() {
    // Fills a local library directly: Model::Register would call Lib() again while this static is
    // still being initialised. Entries live on the heap, so the map's pointers survive the vector
    // growing.
    static Library lib = [] {
        Library l;
        l.Add("Box", &primitives::Box);
        l.Alias("Cube", "Box");
        l.Add("Sphere", &primitives::Sphere);
        l.Add("Cylinder", &primitives::Cylinder);
        l.Add("Capsule", &primitives::Capsule);
        l.Add("Cone", &primitives::Cone);
        l.Add("Plane", &primitives::Plane);
        return l;
    }();
    return lib;
}

}  // namespace

bool Model::Register(std::string name, BuildFn build) {
    Lib().Add(std::move(name), build);
    return true;
}

bool Model::RegisterAlias(std::string alias, std::string_view of) {
    Lib().Alias(std::move(alias), of);
    return true;
}

const Model::Entry* Model::Find(std::string_view name) {
    const Library& lib = Lib();
    const auto it = lib.byName.find(name);
    return it == lib.byName.end() ? nullptr : it->second;
}

std::vector<std::string> Model::Names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : Lib().byName) out.push_back(name);
    return out;
}

Model::Model() {
    static const Entry* const box = Find("Box");  // a renderer is made with one
    entry_ = box;
}

Model::Model(std::string_view name) : entry_(Find(name)) {}

const std::string& Model::Name() const {
    static const std::string none;
    return entry_ ? entry_->name : none;
}

std::shared_ptr<const Mesh> Model::SharedMesh() const {
    if (!entry_) return nullptr;
    // Threads arriving during the first build wait here, then read the finished mesh. If the
    // builder throws, the flag stays unset and the next call tries again.
    std::call_once(entry_->built, [e = entry_] {
        Mesh m = e->build();
        m.RecalculateNormals();
        e->mesh = std::make_shared<const Mesh>(std::move(m));
    });
    return entry_->mesh;
}

// On failure `v` keeps its earlier value and the error is left with the load context.
void FieldCodec<Model>::Read(Model& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        Model found(j.get<std::string>());
        if (found.Known()) {
            v = found;
            return;
        }
    }
    std::string names;
    for (const std::string& n : Model::Names()) names += (names.empty() ? "" : ", ") + n;
    c.Error("expected one of " + names + ", got " + j.dump());
}

// Aliases are not preserved: "Cube" finds the entry named "Box", so it is written back as "Box".
Json FieldCodec<Model>::Write(const Model& v) {
    return v.Name();
}

}  // namespace engine
