// Model: a mesh a MeshRenderer shows, named as scene data names it ("mesh": "Igloo"). The
// library of models starts with the basic shapes, sized as level designers know them: "Box"
// (also "Cube") 1, "Sphere" 1 across, "Cylinder" and "Capsule" 2 high and 1 wide, "Cone" 1 high
// and 1 wide, "Plane" 10 x 10 facing up. The game adds its own models, each from the file of its
// family, with FM_REGISTER_MODEL:
//
//   Mesh Igloo() { meshparts::Builder b; ...; return b.mesh; }
//   FM_REGISTER_MODEL("Igloo", Igloo);
//
// A model is built on first use (its normals worked out then) and shared, read-only, for the
// process. Vertex colours: rgb is the part's own colour; alpha 1 marks a part that takes the
// material's colour (multiplied), alpha 0 a part that keeps its own (see MeshBuilder.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine {

class Model {
  public:
    using BuildFn = Mesh (*)();

    /// The box.
    Model();
    /// The model named `name`, or none (Known() false, no mesh) when the library has no such
    /// name. Scene data never gets none: the loader refuses an unknown name.
    explicit Model(std::string_view name);

    /// Whether the name was found in the library.
    bool Known() const { return entry_ != nullptr; }
    /// The model's name as the library knows it ("Box" for "Cube"); "" for none.
    const std::string& Name() const;
    /// The shared mesh, built on first use; nullptr for none. Safe from any thread.
    std::shared_ptr<const Mesh> SharedMesh() const;

    bool operator==(const Model& o) const { return entry_ == o.entry_; }

    /// The library's record of one model (Model.cpp).
    struct Entry;

    /// Adds a model to the library (FM_REGISTER_MODEL, from a static initialiser). A name given
    /// twice is a programming error: throws std::logic_error naming it.
    static bool Register(std::string name, BuildFn build);
    /// Makes `alias` another name of the model `of` (the same shared mesh).
    static bool RegisterAlias(std::string alias, std::string_view of);
    /// Every name the library answers, aliases too, sorted.
    static std::vector<std::string> Names();

  private:
    static const Entry* Find(std::string_view name);

    const Entry* entry_;
};

/// Scene data: the model's name; an unknown name is an error listing the known ones.
template <>
struct FieldCodec<Model> {
    static const char* Name() { return "model"; }
    static void Read(Model& v, const Json& j, LoadContext& c);
    static Json Write(const Model& v);
};

}  // namespace engine

#define FM_MODEL_CONCAT2(a, b) a##b
#define FM_MODEL_CONCAT(a, b) FM_MODEL_CONCAT2(a, b)
/// Adds the model `name` ("Igloo"), built by `build` (a Mesh (*)()), to the library.
#define FM_REGISTER_MODEL(name, build) \
    static const bool FM_MODEL_CONCAT(fmModel_, __LINE__) = ::engine::Model::Register(name, build)
