// Fuzz target of the save-file reader: any bytes go in; the reader must answer with a graph or
// one error line, never crash, hang or run out of memory. A graph it accepts must map onto the
// save record or be refused by the mapping, and must write back into a stream that reads again
// and writes the same bytes once more. A save record it holds, written by the direct writer,
// must be what the general writer writes from that stream's graph, and read back to a record
// that writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/GraphJson.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/persistence/SaveDataCodec.h"

using namespace engine::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ReadResult r = Reader::Read(std::span<const uint8_t>(data, size));
    if (!r.Ok()) {
        if (r.error.empty() || r.errorOffset > size) __builtin_trap();
        return 0;
    }
    (void)GraphJson::Dump(*r.graph);
    try {
        const game::saveData d = game::SaveDataCodec::FromGraph(*r.graph);
        const std::vector<uint8_t> direct = game::SaveDataCodec::Encode(d);
        const game::SaveDataCodec::Decoded back = game::SaveDataCodec::Decode(direct);
        if (!back.Ok() || Writer::Write(*back.graph) != direct ||
            game::SaveDataCodec::Encode(*back.data) != direct)
            __builtin_trap();
    } catch (const SchemaError&) {
    }
    std::vector<uint8_t> once;
    try {
        once = Writer::Write(*r.graph, {false});
    } catch (const WriteError&) {
        return 0;  // e.g. a method message, or a value type used twice: not ours to write
    }
    const ReadResult again = Reader::Read(once);
    if (!again.Ok()) __builtin_trap();
    if (Writer::Write(*again.graph, {false}) != once) __builtin_trap();
    return 0;
}
