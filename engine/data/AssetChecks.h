// AssetChecks: what `validate` reads of the catalogue's files beyond their names: that a
// picture decodes, within the size the renderer takes, and that a WAV sound's chunks hold
// what they claim. A damaged file is found then, not when a player's game fails to show or
// play it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class AssetChecks {
  public:
    /// The largest picture or sound file read for a check.
    static constexpr uint64_t kMaxFileBytes = 64u << 20;

    /// "" when `file` is a picture the game can draw, else why not.
    static std::string PictureProblem(const std::filesystem::path& file);
    /// "" when `file` is a whole RIFF/WAVE sound (PCM or float, its fmt before its data, every
    /// chunk within the file), else why not.
    static std::string WavProblem(const std::filesystem::path& file);
};

}  // namespace engine
