#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(MeshRenderer);

std::shared_ptr<const Mesh> MeshRenderer::SharedMesh() const {
    return own_ ? own_ : PrimitiveMesh::Get(mesh);
}

Bounds MeshRenderer::WorldBounds() const {
    const std::shared_ptr<const Mesh> m = SharedMesh();
    const Bounds local = m ? m->GetBounds() : Bounds();
    return local.Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
