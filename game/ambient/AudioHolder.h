// AudioHolder: the scene's sound source and its clips, indexed by AudioHolder::SFX. Every game
// sound is a one-shot of sfx[index] through `player`.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/data/Assets.h"
#include "engine/data/Reflect.h"

namespace game {

class AudioHolder : public engine::Component {
  public:
    /// The index of each clip in `sfx`.
    enum class SFX {
        wind = 0,
        mine = 1,
        mine_0 = 2,
        mine_1,
        mine_2,
        mine_3,
        mine_4,
        mine_5,
        mine_6,
        mine_7,
        coin_0 = 10,
        coin_1,
        coin_2,
        coin_3,
        coin_4,
        coin_5,
        puff = 16,
        levelup = 17,
        portal = 18,
    };
    /// Number of clips a scene lists.
    static constexpr int kClipCount = 19;

    /// The source every game sound plays through.
    engine::Handle<engine::AudioSource> player;
    /// The clips, in SFX order.
    std::vector<engine::AssetRef<engine::SoundClip>> sfx;

    /// The clip of `s`, or nullptr when the list is too short for it.
    const engine::AssetRef<engine::SoundClip>* Clip(SFX s) const {
        const auto i = static_cast<size_t>(s);
        return i < sfx.size() ? &sfx[i] : nullptr;
    }

    template <class B>
    static void Reflect(B& b) {
        b.Field("player", &AudioHolder::player);
        b.Field("sfx", &AudioHolder::sfx);
    }
};

}  // namespace game

FM_ENUM(game::AudioHolder::SFX, {"wind", 0}, {"mine", 1}, {"mine_0", 2}, {"mine_1", 3},
        {"mine_2", 4}, {"mine_3", 5}, {"mine_4", 6}, {"mine_5", 7}, {"mine_6", 8}, {"mine_7", 9},
        {"coin_0", 10}, {"coin_1", 11}, {"coin_2", 12}, {"coin_3", 13}, {"coin_4", 14},
        {"coin_5", 15}, {"puff", 16}, {"levelup", 17}, {"portal", 18});
