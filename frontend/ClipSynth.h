// ClipSynth: stand-in sounds for clips that have no file yet, made from the clip's name so a
// player still hears the game: coin chimes, mining knocks, wind, a puff, a level-up arpeggio
// and a portal sweep (variants "mine_3", "coin_2" differ in pitch). 16-bit signed stereo.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace frontend {

class ClipSynth {
  public:
    /// Interleaved stereo samples at `sampleRate` for the clip `name`; never empty.
    static std::vector<int16_t> Make(std::string_view name, int sampleRate);
};

}  // namespace frontend
