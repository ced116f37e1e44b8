// The persistence key of the headless state summary:
//   save: the decoded save file (see SaveDataCodec::ToJson) when one exists; {"error": line}
//         when it exists but cannot be loaded.
#include <nlohmann/json.hpp>

#include "engine/core/StateReport.h"
#include "game/persistence/SaveDataCodec.h"
#include "game/persistence/SaveFile.h"

namespace game {
namespace {

void Contribute(nlohmann::json& out) {
    if (!SaveFile::Exists()) return;
    const SaveFile::Loaded loaded = SaveFile::Read();
    if (loaded.Ok())
        out["save"] = SaveDataCodec::ToJson(*loaded.data);
    else if (!loaded.missing)
        out["save"] = {{"error", loaded.error}};
}

const bool registered = [] {
    engine::StateReport::Add("game/persistence", Contribute);
    return true;
}();

}  // namespace
}  // namespace game
