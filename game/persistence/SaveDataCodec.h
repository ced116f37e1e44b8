// SaveDataCodec: saveData to and from the save file's stream, an MS-NRBF object graph as the
// .NET runtime would write it for these types (library "Frostmine, Version=0.0.0.0, ..."):
//   saveData (class of the game's library, members in stored order)
//     resources      Dictionary`2[[Resource+Type],[System.Int32]]; keys are enum records
//     level*         Int32 x5
//     playerPos/Rot  Vector3S {x, y, z: Single}, in place
//     carts          List`1[[Tuple`3[[Vector3S],[Vector3S],[System.Int32]]]]
//     iglooPaidCost, tentPaidCost  Int32
//     bridgeProgress Dictionary`2[[System.Int32],[System.Int32]]
// Reading goes by member name and refuses anything of another shape with the path of the
// offending member; members the record does not know are ignored.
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
    static constexpr std::string_view kLibrary =
        "Frostmine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    /// Outcome of Decode: the record (and the graph it came from), or one error line.
    struct Decoded {
        std::optional<saveData> data;
        std::optional<engine::nrbf::Graph> graph;  // set whenever the stream itself was readable
        std::string error;
        size_t trailingBytes = 0;
        bool Ok() const { return data.has_value(); }
    };

    /// The object graph for `data`.
    static engine::nrbf::Graph ToGraph(const saveData& data);
    /// The stream for `data`. O(size of the record).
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
