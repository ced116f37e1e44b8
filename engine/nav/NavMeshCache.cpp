/*
 * Answers a tile request from memory when the same input was built before, and otherwise runs the
 * builder and keeps the result. A request is hashed, looked up by a linear scan, and on a hit
 * moved to the back of the queue, so the front is what eviction takes first. All of it works on
 * one process-wide state without locking. Tiles are shared and const, so one that is evicted or
 * cleared lives on for callers still holding it.
 */
#include "engine/nav/NavMeshCache.h"

#include <cstring>
#include <deque>

namespace engine {

namespace {

struct Entry {
    uint64_t checksum;
    size_t vertices, triangles;  // a second check besides the checksum
    std::shared_ptr<const std::vector<uint8_t>> tile;
};

struct State {
    std::deque<Entry> entries;  // the one unused longest first
    // Must equal the sum of the entries' tile sizes: eviction trusts it to stop before the queue
    // is empty.
    size_t bytes = 0;           // of the kept tiles
    size_t maxBytes = NavMeshCache::kMaxBytes;
    uint64_t builds = 0;
    uint64_t hits = 0;
    uint64_t evictions = 0;
};

State& Cache() {
    static State state;
    return state;
}

// 64-bit words mixed with a multiply and a shift: fast over megabytes of vertices, and any
// changed bit changes the sum.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t w) {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        uint64_t tail = 0;
        if (n) std::memcpy(&tail, p, n);  // an empty list may have no storage at all
        // At most 7 bytes are left, so on a little-endian machine the top byte is free for their
        // count. The 28 bytes of settings give three words and a tail of 4.
        Word(tail ^ (uint64_t{n} << 56));
    }
};

}  // namespace

uint64_t NavMeshCache::Checksum(const NavMeshBuilder::Geometry& geometry,
                                const NavMeshBuilder::Settings& settings) {
    Hasher h;
    // A new setting that affects the build must join this list, or inputs differing only in it
    // would share a tile.
    const float s[] = {settings.agentRadius,  settings.agentHeight, settings.maxClimb,
                       settings.maxSlope,     settings.cellSize,    settings.cellHeight,
                       settings.minRegionArea};
    h.Bytes(s, sizeof(s));
    h.Word(geometry.vertices.size());
    h.Bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
    h.Word(geometry.indices.size());
    h.Bytes(geometry.indices.data(), geometry.indices.size() * sizeof(int));
    h.Bytes(geometry.walkable.data(), geometry.walkable.size());
    return h.h;
}

bool NavMeshCache::Build(const NavMeshBuilder::Geometry& geometry,
                         const NavMeshBuilder::Settings& settings,
                         std::shared_ptr<const std::vector<uint8_t>>& tileData,
                         std::string& error) {
    State& cache = Cache();
    const uint64_t sum = Checksum(geometry, settings);
    for (auto e = cache.entries.begin(); e != cache.entries.end(); ++e)
        if (e->checksum == sum && e->vertices == geometry.vertices.size() &&
            e->triangles == geometry.TriangleCount()) {
            ++cache.hits;
            tileData = e->tile;
            // Used last: it goes last.
            Entry used = std::move(*e);
            // Erasing invalidates the iterator, so the loop must be left right after.
            cache.entries.erase(e);
            cache.entries.push_back(std::move(used));
            return true;
        }
    auto tile = std::make_shared<std::vector<uint8_t>>();
    // Counted before the outcome is known, so failed builds count too.
    ++cache.builds;
    if (!NavMeshBuilder::Build(geometry, settings, *tile, error)) return false;
    if (tile->size() <= cache.maxBytes) {
        // With a bound of 100, kept tiles of 40 and 50 and a new one of 30, dropping the 40 is
        // enough (80).
        while (cache.bytes + tile->size() > cache.maxBytes) {
            cache.bytes -= cache.entries.front().tile->size();
            cache.entries.pop_front();
            ++cache.evictions;
        }
        cache.entries.push_back({sum, geometry.vertices.size(), geometry.TriangleCount(), tile});
        cache.bytes += tile->size();
    }
    tileData = std::move(tile);
    return true;
}

uint64_t NavMeshCache::Builds() {
    return Cache().builds;
}

uint64_t NavMeshCache::Hits() {
    return Cache().hits;
}

uint64_t NavMeshCache::Evictions() {
    return Cache().evictions;
}

size_t NavMeshCache::Size() {
    return Cache().entries.size();
}

size_t NavMeshCache::Bytes() {
    return Cache().bytes;
}

void NavMeshCache::Clear(size_t maxBytes) {
    Cache() = State{};
    // Set after the reset, which puts the default bound back.
    Cache().maxBytes = maxBytes;
}

}  // namespace engine
