/*
 * Reads a save file and reports on it in two depths, as JSON or as a one-line verdict. Both
 * commands get the bytes through ReadSave, which prints its own error, so they just return 1 when
 * it yields nothing. Dump then parses the stream and decodes the save record as separate steps, so
 * it can still show a stream that holds something else; Check does both in one Decode call.
 */
#include "app/SaveCommand.h"

#include <ostream>

#include "engine/nrbf/GraphJson.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/Reader.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"

namespace app {

namespace {

// Zero takes the plural: 0 gives "0 carts", 1 gives "1 cart".
std::string Plural(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The save file's bytes; nullopt once `command` ("dump", "check") has said on `err` why not.
auto ReadSave(const std::filesystem::path& file, const char* command, std::ostream& err) {
    std::string error;
    auto bytes = game::SaveFile::ReadBytes(file, error);
    if (!bytes) err << "frostmine: save " << command << ": " << error << "\n";
    return bytes;
}

}  // namespace

int SaveCommand::Dump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto bytes = ReadSave(file, "dump", err);
    if (!bytes) return 1;
    const engine::nrbf::ReadResult stream = engine::nrbf::Reader::Read(*bytes);
    if (!stream.Ok()) {
        err << "frostmine: save dump: " << file.string() << ": " << stream.error << "\n";
        return 1;
    }
    // The stream part is filled in before the save record is tried, so a readable stream that is
    // not a save still prints in full, with a null "saveData", the reason and exit code 1.
    nlohmann::json j;
    j["file"] = file.string();
    j["stream"] = engine::nrbf::GraphJson::Dump(*stream.graph);
    j["endOffset"] = stream.endOffset;
    j["trailingBytes"] = stream.trailingBytes;
    int code = 0;
    try {
        j["saveData"] = game::SaveDataCodec::ToJson(game::SaveDataCodec::FromGraph(*stream.graph));
    } catch (const engine::nrbf::SchemaError& e) {
        j["saveData"] = nullptr;
        j["error"] = e.what();
        err << "frostmine: save dump: " << file.string() << " is not a save file: " << e.what()
            << "\n";
        code = 1;
    }
    // With the replace handler, bytes that are not valid UTF-8, for instance in the file name,
    // come out as replacement characters; the default handler would throw.
    out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return code;
}

int SaveCommand::Check(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto bytes = ReadSave(file, "check", err);
    if (!bytes) return 1;
    const game::SaveDataCodec::Decoded d = game::SaveDataCodec::Decode(*bytes);
    if (!d.Ok()) {
        err << "frostmine: save check: " << file.string() << " does not load: " << d.error << "\n";
        return 1;
    }
    out << "frostmine: save check: " << file.string()
        << " loads: " << Plural(d.data->resources.size(), "resource kind", "resource kinds") << ", "
        << Plural(d.data->carts.size(), "cart", "carts") << ", "
        << Plural(d.data->bridgeProgress.size(), "brick bridge", "brick bridges");
    // Extra bytes after the end record do not make the check fail; they are mentioned and the exit
    // code stays 0.
    if (d.trailingBytes)
        out << " (" << Plural(d.trailingBytes, "byte", "bytes") << " after the end record ignored)";
    out << "\n";
    return 0;
}

}  // namespace app
