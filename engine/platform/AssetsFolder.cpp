#include "engine/platform/AssetsFolder.h"

#include <system_error>

// The build passes these in; the defaults keep a stray build of this file honest.
#ifndef FROSTMINE_INSTALL_ASSETS
#define FROSTMINE_INSTALL_ASSETS "../share/frostmine/assets"
#endif
#ifndef FROSTMINE_BUILD_DIR
#define FROSTMINE_BUILD_DIR ""
#endif
#ifndef FROSTMINE_DEFAULT_ASSETS
#define FROSTMINE_DEFAULT_ASSETS ""
#endif

namespace engine {

namespace fs = std::filesystem;

AssetsFolder::Search AssetsFolder::ForThisBinary() {
    Search s;
    std::error_code ec;
    s.executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) s.executable.clear();
    s.installRelative = FROSTMINE_INSTALL_ASSETS;
    s.buildDir = FROSTMINE_BUILD_DIR;
    s.sourceAssets = FROSTMINE_DEFAULT_ASSETS;
    return s;
}

std::optional<fs::path> AssetsFolder::Find(const fs::path& chosen, const Search& search,
                                           std::string& error) {
    std::error_code ec;
    if (!chosen.empty()) {
        if (fs::is_directory(chosen, ec)) return fs::absolute(chosen, ec).lexically_normal();
        error = "no assets folder at " + chosen.string();
        return std::nullopt;
    }
    if (search.executable.empty()) {
        error = "cannot tell where the game is installed, so its assets are not found";
        return std::nullopt;
    }
    const fs::path binDir = search.executable.parent_path();
    const fs::path installed = (binDir / search.installRelative).lexically_normal();
    if (fs::is_regular_file(installed / "assets.json", ec)) return installed;
    // Only the very folder the build put its binary in: a copy or an install elsewhere must
    // never read the source tree, which may be gone or newer than the binary.
    if (!search.buildDir.empty() && fs::equivalent(binDir, search.buildDir, ec) &&
        fs::is_regular_file(search.sourceAssets / "assets.json", ec))
        return search.sourceAssets.lexically_normal();
    error = "no game assets at " + installed.string() + ", where this binary expects them";
    return std::nullopt;
}

}  // namespace engine
