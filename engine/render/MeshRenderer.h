// MeshRenderer: draws its object as a simple mesh (a primitive shape) in a material. Hiding
// the renderer (disabling it) leaves the object in the scene, invisible; the renderer draws
// only enabled renderers on shown objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    enum class Mesh { Cube, Sphere, Capsule, Cylinder, Plane };

    Mesh mesh = Mesh::Cube;
    AssetRef<Material> material;
    /// Tint multiplied with the material's colour.
    Vec4 color{1, 1, 1, 1};

    template <class B>
    static void Reflect(B& b) {
        b.Field("mesh", &MeshRenderer::mesh);
        b.Field("material", &MeshRenderer::material);
        b.Field("color", &MeshRenderer::color);
    }
};

}  // namespace engine

FM_ENUM(engine::MeshRenderer::Mesh, {"Cube", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3},
        {"Plane", 4});
