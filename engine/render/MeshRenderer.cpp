/*
 * Picks the mesh to draw and keeps its boxes between calls, redoing only what a changed mesh or
 * transform makes stale.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"

namespace engine {

FM_REGISTER_COMPONENT(MeshRenderer);

std::shared_ptr<const Mesh> MeshRenderer::SharedMesh() const {
    return own_ ? own_ : mesh.SharedMesh();
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    // The model is compared only while no own mesh hides it. A new mesh skips the version test
    // below, so its world box is redone even if the object stood still.
    if (!kept_.known || kept_.own != own_ || (!own_ && kept_.mesh != mesh)) {
        const std::shared_ptr<const Mesh> m = SharedMesh();
        kept_.local = m ? m->GetBounds() : Bounds();
        kept_.own = own_;
        kept_.mesh = mesh;
    } else if (kept_.worldVersion == t.WorldVersion()) {
        return kept_.world;
    }
    kept_.world = kept_.local.Transformed(t.LocalToWorldMatrix());
    kept_.worldVersion = t.WorldVersion();
    kept_.known = true;
    return kept_.world;
}

}  // namespace engine
