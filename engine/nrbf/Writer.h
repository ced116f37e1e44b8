// Writer: writes a neutral Graph as an MS-NRBF stream laid out the way the .NET runtime's own
// binary formatter lays it out, so any conforming reader (the runtime included) accepts it:
//   - header (root id, header id -1, version 1.0), then the root, then every object it reaches
//     in the order first referenced, then the end record;
//   - a library record just before the first record that needs it;
//   - classes with member types; the first object of a class carries the metadata and later
//     ones are ClassWithId records pointing at it;
//   - value types (objects marked `inlined`) written in place; strings in place at their first
//     use and by reference after; other classes and arrays by reference, as records of their own;
//   - arrays as ArraySinglePrimitive / ArraySingleObject / ArraySingleString when they have one
//     dimension from 0, BinaryArray otherwise; consecutive nulls as null runs.
// With `renumber`, ids come from one counter in the runtime's own order (value types negative),
// so a graph read from a runtime-written stream comes back byte for byte.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

/// A graph that cannot be written: what() says which object or value and why.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct WriteOptions {
    /// Assign ids as the runtime does; otherwise keep the graph's own ids.
    bool renumber = true;
    /// Value types nested in place inside one another.
    int maxDepth = 64;
};

class Writer {
  public:
    /// The stream for everything reachable from the graph's root. Throws WriteError for a value
    /// that does not fit its declared type, an id the graph does not hold, an in-place object
    /// used twice, a method message, or nesting past `maxDepth`. O(size of the stream).
    static std::vector<uint8_t> Write(const Graph& graph, const WriteOptions& options = {});
};

}  // namespace engine::nrbf
