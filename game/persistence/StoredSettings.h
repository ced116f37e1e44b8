// StoredSettings: the game's reads of its stored settings, each brought into the range its key
// allows, so that a damaged or hand-edited settings file (or --pref) cannot make a level start
// replay two billion upgrades or show "Level - -5". A value outside its range is read as the
// nearest end of it, with one warning line a run naming the key and one notice on screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class StoredSettings {
  public:
    /// The values a key may hold, both ends included.
    struct Range {
        int lo = 0;
        int hi = 0;
        bool Contains(int v) const { return v >= lo && v <= hi; }
        std::string Text() const;
    };

    /// The range of a key the game reads: Level 1 and up, Coin 0 and up, each upgrade level
    /// 0 up to the length of its cost table, the two volumes 0..100. nullopt for any other key.
    static std::optional<Range> RangeOf(std::string_view key);
    /// The stored value of `key` (`defaultValue` when it has none), clamped into its range.
    static int Read(std::string_view key, int defaultValue);
};

}  // namespace game
