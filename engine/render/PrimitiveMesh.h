// PrimitiveMesh: the built-in meshes a MeshRenderer can show: the basic primitives (sizes as
// level designers know them: box 1, sphere diameter 1, cylinder and capsule 2 high and 1 wide,
// cone 1 high and 1 wide, plane 10 x 10 facing up) and a few composed low-poly models that
// stand on their origin (crystal, gem, cart, tent, igloo, ship, tree, rock, and the props of
// PropMeshes.h).
// Vertex colours of composed models: rgb is the part's own colour; alpha 1 marks a part that
// takes the material's colour (multiplied), alpha 0 a part that keeps its own.
#pragma once

#include <memory>

#include "engine/data/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType {
    Box,
    Sphere,
    Cylinder,
    Capsule,
    Cone,
    Plane,
    Crystal,
    Gem,
    Cart,
    Tent,
    Igloo,
    Ship,
    Tree,
    Rock,
    Shard,
    Wheel,
    Floe,
    Iceberg,
    Serac,
    Crevasse,
    Snowman,
    Cabin,
    IceHut,
    LogPile,
    Reeds,
    Lantern,
    Bird,
    Ring,
    IconGem,
    IconCoin,
    PortalRing,
    Pickaxe,
    IglooBuild,
    Count  // not a mesh: the number of types
};

class PrimitiveMesh {
  public:
    /// The shared mesh of `type`, built on first use and kept for the process. Read-only: a
    /// caller that wants to change it copies it first.
    static std::shared_ptr<const Mesh> Get(PrimitiveType type);
    /// A fresh copy of the mesh of `type`.
    static Mesh Build(PrimitiveType type);
};

}  // namespace engine

// "Cube" is another name for the box.
FM_ENUM(engine::PrimitiveType, {"Box", 0}, {"Cube", 0}, {"Sphere", 1}, {"Cylinder", 2},
        {"Capsule", 3}, {"Cone", 4}, {"Plane", 5}, {"Crystal", 6}, {"Gem", 7}, {"Cart", 8},
        {"Tent", 9}, {"Igloo", 10}, {"Ship", 11}, {"Tree", 12}, {"Rock", 13}, {"Shard", 14},
        {"Wheel", 15}, {"Floe", 16}, {"Iceberg", 17}, {"Serac", 18}, {"Crevasse", 19},
        {"Snowman", 20}, {"Cabin", 21}, {"IceHut", 22}, {"LogPile", 23}, {"Reeds", 24},
        {"Lantern", 25}, {"Bird", 26}, {"Ring", 27}, {"IconGem", 28}, {"IconCoin", 29},
        {"PortalRing", 30}, {"Pickaxe", 31}, {"IglooBuild", 32});
