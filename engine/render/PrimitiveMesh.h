// PrimitiveMesh: the basic shapes the model library starts with (Model.h gives their names and
// sizes). Made with MeshBuilder; the library works out their normals.
#pragma once

#include "engine/render/Mesh.h"

namespace engine::primitives {

Mesh Box();       // 1 on each side, centred
Mesh Sphere();    // 1 across, centred
Mesh Cylinder();  // 2 high, 1 across, centred
Mesh Capsule();   // 2 high, 1 across, centred
Mesh Cone();      // 1 high, 1 across at the base, centred
Mesh Plane();     // 10 x 10 on the xz plane, facing up, in 10 x 10 cells

}  // namespace engine::primitives
