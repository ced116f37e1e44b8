// MeshRenderer: shows a mesh on its object with a material (times a tint). The mesh is a model
// of the library by name (`mesh`, see Model.h), unless code assigned its own shared mesh. Hiding
// the renderer (disabling it) leaves the object in the scene, invisible. Bounds are in world
// space, from the mesh's box moved by the object's transform.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    Model mesh;  // the box unless scene data names another
    /// The surface look; none draws the mesh in its own colours on white.
    AssetRef<Material> material;
    /// Tint multiplied with the material's colour.
    Vec4 color{1, 1, 1, 1};
    bool castShadows = true;
    bool receiveShadows = true;
    /// 0 .. 1: how much of its colour shows whatever the light falls on it (lamps, a portal's
    /// glow, crystals at night); 0 is plainly lit.
    float emission = 0;

    template <class B>
    static void Reflect(B& b) {
        b.Field("mesh", &MeshRenderer::mesh);
        b.Field("material", &MeshRenderer::material);
        b.Field("color", &MeshRenderer::color);
        b.Field("castShadows", &MeshRenderer::castShadows);
        b.Field("receiveShadows", &MeshRenderer::receiveShadows);
        b.Field("emission", &MeshRenderer::emission);
        FieldInRange(b, &MeshRenderer::emission, 0.0f, 1.0f);
    }

    /// The mesh drawn: the one assigned with SetSharedMesh, else the model's.
    std::shared_ptr<const Mesh> SharedMesh() const;
    /// Draws `m` from now on (nullptr goes back to the model). Mesh data is never changed in
    /// place: assign a changed copy, so every user of the old one keeps a consistent mesh.
    void SetSharedMesh(std::shared_ptr<const Mesh> m) { own_ = std::move(m); }
    /// The world-space box around the mesh. Kept until the mesh or the object's world
    /// placement changes (a scenery check asks every renderer every frame).
    Bounds WorldBounds() const;
    /// The colour drawn: the material's (white without one) times the tint.
    Vec4 Color() const { return (material.data ? material->color : Vec4(1)) * color; }

  private:
    std::shared_ptr<const Mesh> own_;

    // The boxes last worked out, for the mesh they were taken from (held, so its address
    // cannot come back as another mesh) and the transform's world version at the time. A
    // copied renderer starts without: its transform's versions are not this one's.
    struct KeptBounds {
        KeptBounds() = default;
        KeptBounds(const KeptBounds&) {}
        KeptBounds& operator=(const KeptBounds&) {
            known = false;
            own.reset();
            return *this;
        }
        bool known = false;
        std::shared_ptr<const Mesh> own;
        Model mesh;
        uint32_t worldVersion = 0;
        Bounds local, world;
    };
    mutable KeptBounds kept_;
};

}  // namespace engine
