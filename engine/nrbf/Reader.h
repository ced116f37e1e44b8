// Reader: reads an MS-NRBF stream into a neutral Graph. It knows every record of the format
// (classes with and without member types, all array shapes, strings, boxed and untyped
// primitives, null runs, references, libraries, method-call and method-return messages) and
// treats the stream as outside input:
//   - every length, count, rank and id is checked against the bytes left and against ReadLimits
//     before anything is allocated; nesting is bounded;
//   - unknown records, records in the wrong place, values that do not fit the declared member
//     type, duplicate ids (objects and libraries count as one numbering, as in the runtime's
//     reader), a class listing one member twice and references to ids the stream never
//     defines are errors;
//   - it never looks a type up by name and never runs anything the stream names.
// A failure is one line naming the byte offset and the reason; the reader never crashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

/// Bounds on what one stream may make the reader allocate or nest.
struct ReadLimits {
    /// Classes and arrays nested inside one another's values.
    int maxDepth = 64;
    /// Objects (classes, arrays, strings) in one stream.
    size_t maxObjects = size_t{1} << 20;
    /// Member values plus array items, summed over the stream (a null run of 5 bytes can stand
    /// for two billion items, so the bytes left do not bound this).
    size_t maxValues = size_t{1} << 21;
    /// Bytes of one string.
    size_t maxStringBytes = size_t{1} << 24;
    /// Members of one class.
    int32_t maxMembers = 1 << 16;
    /// Dimensions of one array (the runtime allows 32).
    int32_t maxRank = 32;
};

/// The outcome of a read: a graph, or one error line.
struct ReadResult {
    std::optional<Graph> graph;
    /// "byte 419: <reason>" when the read failed.
    std::string error;
    size_t errorOffset = 0;
    /// Bytes up to and including the end record.
    size_t endOffset = 0;
    /// Bytes after the end record. The runtime stops at the end record and leaves them unread;
    /// so does this reader, and reports how many there were.
    size_t trailingBytes = 0;

    bool Ok() const { return graph.has_value(); }
};

class Reader {
  public:
    /// Reads one stream from the start of `bytes` up to its end record. O(size of the stream).
    static ReadResult Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {});
};

}  // namespace engine::nrbf
