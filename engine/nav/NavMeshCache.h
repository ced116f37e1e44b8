// NavMeshCache: navigation tiles already built in this process, by a checksum of what a build
// depends on (every triangle with its walkable flag, and the settings). A level's mesh is then
// built once, on its first load, and every later start of the level (a restart, the next round
// of the level sequence, a bridge opening again) takes the kept tile instead of running Recast.
// NavMeshBuilder is a pure function of its input, so a kept tile is exactly what a new build
// would make. Tiles are small (about 10 KB for a level), so enough are kept for every state of
// every level (each bridge open or shut): a game cycling through more states than are kept
// would miss on every start. The one unused longest goes first; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshCache {
  public:
    /// Tiles kept at most.
    static constexpr size_t kCapacity = 64;

    /// Checksum of the geometry and settings a build reads.
    static uint64_t Checksum(const NavMeshBuilder::Geometry& geometry,
                             const NavMeshBuilder::Settings& settings);
    /// The tile for this input: the kept one, or a fresh NavMeshBuilder::Build that is then
    /// kept. Failed builds are not kept (their error is reported every time).
    static bool Build(const NavMeshBuilder::Geometry& geometry,
                      const NavMeshBuilder::Settings& settings,
                      std::shared_ptr<const std::vector<uint8_t>>& tileData, std::string& error);

    /// Recast builds run and builds answered from the cache, since the start or Clear().
    static uint64_t Builds();
    static uint64_t Hits();
    static size_t Size();
    /// Forgets every tile and zeroes the counters (tests).
    static void Clear();
};

}  // namespace engine
