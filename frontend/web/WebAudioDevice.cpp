/*
 * Turns the engine's one-shot plays and mix changes into calls to the page, keeping on this side
 * only the mute flag and the samples synthesised for clips without a file.
 */
#include "frontend/web/WebAudioDevice.h"

#include <algorithm>

#include "frontend/ClipSynth.h"
#include "frontend/web/WebPage.h"

namespace frontend {

namespace {
constexpr int kSynthRate = 44100;
}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(std::string& /*reason*/) {
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
}

void WebAudioDevice::PlayOneShot(const engine::AudioClip& clip, float volume,
                                 engine::AudioGroup group) {
    if (muted_) return;
    // Name and file together, so clips that share a name but not a file get separate cache
    // entries.
    const std::string key = clip.name + "\n" + clip.file.string();
    const std::string file = clip.file.string();
    const int16_t* samples = nullptr;
    int count = 0;
    if (file.empty()) {
        auto it = synthesised_.find(key);
        // Synthesis runs once per key; map entries stay put as others are added, so sample
        // pointers handed out earlier remain valid.
        if (it == synthesised_.end())
            it = synthesised_.emplace(key, ClipSynth::Make(clip.name, kSynthRate)).first;
        samples = it->second.data();
        // Counts single 16-bit values, not stereo pairs.
        count = static_cast<int>(it->second.size());
    }
    // A volume of 1.5 goes out as 1, and -0.2 as 0.
    fm_audio_play(key.c_str(), file.c_str(), samples, count, kSynthRate,
                  std::clamp(volume, 0.0f, 1.0f), group == engine::AudioGroup::Ambience ? 1 : 0);
}

void WebAudioDevice::SetMix(const engine::AudioMix& mix) {
    muted_ = mix.muted;
    fm_audio_set_mix(mix.sound, mix.ambience, mix.muted ? 1 : 0);
}

}  // namespace frontend
