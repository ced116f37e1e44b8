/*
 * Each function fills a fresh Builder and returns its mesh, so calls share no state.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/render/MeshBuilder.h"

namespace engine::primitives {

using namespace meshparts;

Mesh Box() {
    Builder b;
    b.Box(Mat4(1), kTinted);
    return b.mesh;
}

Mesh Sphere() {
    Builder b;
    b.Sphere(Mat4(1), 8, 14, kTinted);
    return b.mesh;
}

Mesh Cylinder() {
    Builder b;
    b.Cylinder(At({0, 0, 0}, {1, 2, 1}), 16, kTinted);
    return b.mesh;
}

Mesh Capsule() {
    Builder b;
    // The tube is 1 high, so its ends lie at y 0.5 and -0.5, where the caps are centred. The
    // second cap has y scaled by -1 to point down.
    b.Cylinder(At({0, 0, 0}, {1, 1, 1}), 16, kTinted, 1.0f, false);
    b.Sphere(At({0, 0.5f, 0}), 8, 16, kTinted, true);
    b.Sphere(At({0, -0.5f, 0}, {1, -1, 1}), 8, 16, kTinted, true);
    return b.mesh;
}

Mesh Cone() {
    Builder b;
    b.Cylinder(Mat4(1), 12, kTinted, 0.0f);
    return b.mesh;
}

Mesh Plane() {
    Builder b;
    b.Quad(At({0, 0, 0}, {10, 1, 10}), kTinted, 10);
    return b.mesh;
}

}  // namespace engine::primitives
