// Fuzz target of the scene loader: any bytes go in as a scene file (with the game's own
// components registered and its templates and named assets to refer to); the loader must
// answer with a scene or with errors, each naming the file, never crash, hang or run out of
// memory. The scene is built but never activated, as `frostmine validate` does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FROSTMINE_ASSETS points at the game's assets (tools/fuzz.sh sets it); templates and
    // assets are loaded once and kept, so later inputs measure the loader, not the disk.
    if (const char* assets = std::getenv("FROSTMINE_ASSETS"))
        engine::AssetDatabase::SetRoot(assets);
    engine::Log::SetStderr(false);
    engine::Log::SetLevel(engine::Log::Level::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const auto scene = engine::SceneLoader::LoadText(text, "scenes/Fuzzed.json", errors);
    if (scene && !errors.empty()) __builtin_trap();  // a scene comes back only without errors
    if (!scene && errors.empty()) __builtin_trap();  // a refusal always says why
    for (const std::string& e : errors)
        if (e.find(".json") == std::string::npos) __builtin_trap();  // each line names its file
    engine::Log::Clear();
    return 0;
}
