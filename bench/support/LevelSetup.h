// LevelSetup: what benchmarks on the shipped levels set up the same way: a train of carts on
// the ground round the player (not in a line into the sea), each with gems to pay with.
#pragma once

#include <string>

namespace game {
class PlayerCTRL;
}

namespace bench {

/// Appends `carts` carts to the player's train, placed on the ground in a disk round the
/// player, each with `gemsPerCart` hidden gem objects (as landed pieces are). Each cart's
/// trace is filled at its place, so it replays poses on the ground only. False with `why`.
bool AddCartsOnGround(game::PlayerCTRL& player, int carts, int gemsPerCart, std::string& why);
/// Share of the player's carts that stand over a terrain collider.
double ShareOnTerrain(game::PlayerCTRL& player);

}  // namespace bench
