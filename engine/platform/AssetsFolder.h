// AssetsFolder: finds the game's assets folder (scenes, templates, sounds, sprites) for the
// running binary. An installed binary finds them through its own place (BIN/../share/frostmine/
// assets, wherever the package was unpacked); only a binary that runs from the build folder it
// was built in falls back to the source tree it was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class AssetsFolder {
  public:
    /// Where to look besides a folder the player named.
    struct Search {
        std::filesystem::path executable;       // the running binary; empty when unknown
        std::filesystem::path installRelative;  // assets folder relative to the binary's folder
        std::filesystem::path buildDir;         // folder a development build puts its binary in
        std::filesystem::path sourceAssets;     // that build's source assets
    };

    /// This binary's search: its path from /proc/self/exe and the folders it was built with.
    static Search ForThisBinary();

    /// The assets folder: `chosen` when given (it must be a folder); else the installed layout
    /// beside the binary when it holds assets.json; else the source assets when the binary sits
    /// in the build folder. nullopt, with `error` saying where it looked, when none fits.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& chosen,
                                                     const Search& search, std::string& error);
};

}  // namespace engine
