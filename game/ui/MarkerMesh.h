// MarkerMesh: the flat shapes of the guidance marker, lying on the ground (y = 0, facing up):
// a ring around the target and an arrow pointing along +z.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace game {

class MarkerMesh {
  public:
    /// A flat ring between `inner` and `outer` radius, in `segments` pieces.
    static std::shared_ptr<const engine::Mesh> Ring(float inner, float outer, int segments);
    /// A flat arrow `length` long (its tail at z = 0, its tip at z = length), `width` wide.
    static std::shared_ptr<const engine::Mesh> Arrow(float length, float width);
};

}  // namespace game
