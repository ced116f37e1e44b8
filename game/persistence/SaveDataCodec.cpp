/*
 * Turns the save record into the save file's bytes and back, and into JSON, with StoredStream
 * doing each mapping by the record's Schema.
 */
#include "game/persistence/SaveDataCodec.h"

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Stored.h"

namespace game {

using engine::nrbf::StoredStream;

void SaveDataCodec::Encode(const saveData& data, std::vector<uint8_t>& out) {
    StoredStream::Write(data, out);
}

std::vector<uint8_t> SaveDataCodec::Encode(const saveData& data) {
    std::vector<uint8_t> out;
    Encode(data, out);
    return out;
}

saveData SaveDataCodec::FromGraph(const engine::nrbf::Graph& graph) {
    return StoredStream::Read<saveData>(graph);
}

SaveDataCodec::Decoded SaveDataCodec::Decode(std::span<const uint8_t> bytes) {
    Decoded out;
    engine::nrbf::ReadResult r = engine::nrbf::Reader::Read(bytes);
    if (!r.Ok()) {
        out.error = r.error;
        return out;
    }
    out.trailingBytes = r.trailingBytes;
    // Needs the graph that a successful read above left in r; a schema mismatch becomes error
    // text, and data stays empty.
    try {
        out.data = FromGraph(*r.graph);
    } catch (const engine::nrbf::SchemaError& e) {
        out.error = e.what();
    }
    // Moved only after FromGraph has used it, and outside the try, so a record that fails to map
    // still returns its graph.
    out.graph = std::move(r.graph);
    return out;
}

nlohmann::json SaveDataCodec::ToJson(const saveData& d) {
    return StoredStream::Json(d);
}

}  // namespace game
