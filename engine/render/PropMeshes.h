// PropMeshes: the built-in low-poly models beyond the first set (PrimitiveMesh lists them all):
// crystal shards, cart wheels, scenery props for the level themes (ice floes, icebergs, seracs,
// crevasses, snowmen, cabins, huts, log piles, reeds, lanterns, birds) and the pieces that show
// the player what a place is for (pad rings, gem and coin icons, the portal's ring, the
// pickaxe, the igloo under construction). Each stands on its origin unless said otherwise.
#pragma once

#include "engine/render/Mesh.h"

namespace engine::props {

Mesh Shard();     // a six-sided crystal piece, 1 high and 1 across, pointed at the top
Mesh Wheel();     // a spoked wheel 1 across, centred on its axle (the x axis)
Mesh Floe();      // a flat irregular slab of sea ice, 1 across and 1 high
Mesh Iceberg();   // a heap of ice blocks with snow on top, 1 across
Mesh Serac();     // a few leaning ice blocks
Mesh Crevasse();  // a long jagged slit, 1 long along x and 1 high: laid flat as a crack
Mesh Snowman();
Mesh Cabin();   // a log cabin, 3 by 2.4, with a snowy roof
Mesh IceHut();  // an ice-fishing hut, its walls in the material's colour
Mesh LogPile();
Mesh Reeds();
Mesh Lantern();     // a post whose lamp (left out, a glowing sphere goes there) hangs at y 1.5
Mesh Bird();        // a gull seen from below: a body and two raised wings, centred
Mesh Ring();        // a flat ring 1 across, 0.08 wide: the edge of an interaction pad
Mesh IconGem();     // a flat gem, 1 across and 1 high, its point toward -z
Mesh IconCoin();    // a flat coin, 1 across and 1 high
Mesh PortalRing();  // an upright ring 2.2 high facing along z, on a low plinth
Mesh Pickaxe();     // held at its origin: the handle runs up y, the head across z at the top
Mesh IglooBuild();  // the first courses of an igloo's ice blocks

}  // namespace engine::props
