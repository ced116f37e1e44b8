// NavMeshCache: navigation tiles already built in this process, by a checksum of what a build
// depends on (every triangle with its walkable flag, and the settings). A level's mesh is then
// built once, on its first load, and every later start of the level (a restart, the next round
// of the level sequence, a bridge opening again) takes the kept tile instead of running Recast.
// NavMeshBuilder is a pure function of its input, so a kept tile is exactly what a new build
// would make. What is kept is bounded by its bytes, not by a count of tiles: a level's state
// (each bridge open or shut) takes about 10 KB, so the bound holds hundreds of them, every state
// of any list of levels, and a game cycling through its levels builds each state once. Past the
// bound the one unused longest goes first; main thread only.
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
    /// What the kept tiles may take together; a tile bigger than that is not kept.
    static constexpr size_t kMaxBytes = size_t{8} << 20;

    /// Checksum of the geometry and settings a build reads.
    static uint64_t Checksum(const NavMeshBuilder::Geometry& geometry,
                             const NavMeshBuilder::Settings& settings);
    /// The tile for this input: the kept one, or a fresh NavMeshBuilder::Build that is then
    /// kept. Failed builds are not kept (their error is reported every time).
    static bool Build(const NavMeshBuilder::Geometry& geometry,
                      const NavMeshBuilder::Settings& settings,
                      std::shared_ptr<const std::vector<uint8_t>>& tileData, std::string& error);

    /// Recast builds run, builds answered from the cache and kept tiles dropped to stay within
    /// the bound, since the start or Clear().
    static uint64_t Builds();
    static uint64_t Hits();
    static uint64_t Evictions();
    /// Tiles kept, and the bytes they take.
    static size_t Size();
    static size_t Bytes();
    /// Forgets every tile and zeroes the counters; from then on the kept tiles take at most
    /// `maxBytes` (a test's smaller bound lasts until the next Clear).
    static void Clear(size_t maxBytes = kMaxBytes);
};

}  // namespace engine
