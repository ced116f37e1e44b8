// SaveDataCodec: saveData to and from the save file's stream, an MS-NRBF object graph as the
// .NET runtime would write it for these types (library kSaveLibrary; the layout is in
// saveData.h). Writing goes straight from the record into the bytes (engine::nrbf::DirectWriter
// through saveData::Schema), with no graph in between. Reading goes through the general reader
// and then by member name, refusing anything of another shape with the path of the offending
// member; members the record does not know are ignored, and one marked as added later
// (engine::nrbf::OptionalField) that an older stream lacks keeps its default.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/nrbf/Graph.h"
#include "game/persistence/saveData.h"

namespace game {

class SaveDataCodec {
  public:
    /// The game's library as the stream names it.
    static constexpr std::string_view kLibrary = kSaveLibrary;

    /// Outcome of Decode: the record (and the graph it came from), or one error line.
    struct Decoded {
        std::optional<saveData> data;
        std::optional<engine::nrbf::Graph> graph;  // set whenever the stream itself was readable
        std::string error;
        size_t trailingBytes = 0;
        bool Ok() const { return data.has_value(); }
    };

    /// The stream for `data` in `out` (replacing what it held). `out` keeps its capacity, so a
    /// buffer used again allocates nothing. O(size of the record).
    static void Encode(const saveData& data, std::vector<uint8_t>& out);
    /// The stream for `data`.
    static std::vector<uint8_t> Encode(const saveData& data);
    /// The record `graph` holds; throws engine::nrbf::SchemaError naming the first member that
    /// is missing or of another type.
    static saveData FromGraph(const engine::nrbf::Graph& graph);
    /// Reads the stream and maps it; never throws.
    static Decoded Decode(std::span<const uint8_t> bytes);
    /// The record as JSON (non-finite floats as "Infinity", "-Infinity", "NaN").
    static nlohmann::json ToJson(const saveData& data);
};

}  // namespace game
