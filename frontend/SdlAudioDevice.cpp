/*
 * Plays one-shot clips on a fixed set of SDL_mixer channels. Open brings up the audio subsystem
 * and the mixer, and the destructor takes them down in reverse. PlayOneShot gets its chunk from
 * Load, which caches by clip, and records volume and group per channel so that SetMix can
 * recompute the loudness of sounds already playing.
 */
#include "frontend/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/Log.h"
#include "frontend/ClipSynth.h"

namespace frontend {

namespace {
constexpr int kChannels = 24;
}

// Playback stops before the chunks are freed, and the chunks go before the mixer closes.
// Synthesised sample buffers are released later, with clips_.
SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [_, c] : clips_)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& reason) {
    // Without sound hardware ALSA's probe prints a page of errors on stderr; a machine with no
    // /dev/snd can only have sound through a sound server, so only those are tried there.
    const char* forced = std::getenv("SDL_AUDIODRIVER");
    std::error_code ec;
    if ((!forced || !*forced) && !std::filesystem::exists("/dev/snd", ec))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,jack");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        reason = std::string("no audio device (") + Mix_GetError() + ")";
        // No object exists yet to clean up, so the subsystem started above is shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Synthesised clips are 16-bit stereo; a device that took another format still plays files.
    d->rate_ = frequency > 0 ? frequency : 44100;
    Mix_AllocateChannels(kChannels);
    d->channels_.resize(kChannels);
    return d;
}

Mix_Chunk* SdlAudioDevice::Load(const engine::AudioClip& clip) {
    // Name and file together form the key, so clips sharing a name but not a file stay apart.
    const std::string key = clip.name + "\n" + clip.file.string();
    auto it = clips_.find(key);
    if (it != clips_.end()) return it->second->chunk;
    auto loaded = std::make_unique<Loaded>();
    if (!clip.file.empty()) {
        loaded->chunk = Mix_LoadWAV(clip.file.string().c_str());
        if (!loaded->chunk)
            engine::Log::Warning("Sound \"" + clip.name + "\" cannot load " + clip.file.string() +
                                 ": " + Mix_GetError());
    }
    // Reached both by clips without a file and by those whose file failed to load. The chunk
    // points into `samples` without copying, so that vector must outlive it and never be resized.
    if (!loaded->chunk) {
        loaded->samples = ClipSynth::Make(clip.name, rate_);
        loaded->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loaded->samples.data()),
                                          Uint32(loaded->samples.size() * sizeof(int16_t)));
    }
    Mix_Chunk* chunk = loaded->chunk;
    clips_[key] = std::move(loaded);
    return chunk;
}

void SdlAudioDevice::PlayOneShot(const engine::AudioClip& clip, float volume,
                                 engine::AudioGroup group) {
    // Checked before Load, so a muted game neither reads nor synthesises clips.
    if (mix_.muted) return;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 || channel >= int(channels_.size()))
        return;  // every channel busy: this one-shot is dropped, as mixers do
    channels_[size_t(channel)] = {std::clamp(volume, 0.0f, 1.0f), group};
    // The channel is known only once playing has begun, so its volume is set afterwards, replacing
    // what the previous sound there left.
    SetChannelVolume(channel);
}

void SdlAudioDevice::SetChannelVolume(int channel) {
    const Channel& c = channels_[size_t(channel)];
    // A volume of 0.5 in a group at 0.8 gives 0.5 * 0.8 * 128 = 51.2, set as 51.
    Mix_Volume(channel, int(std::lround(c.volume * mix_.Of(c.group) * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::SetMix(const engine::AudioMix& mix) {
    mix_ = mix;
    // Halted sounds don't resume on unmuting; only later plays are heard.
    if (mix.muted) {
        Mix_HaltChannel(-1);
        return;
    }
    for (int channel = 0; channel < int(channels_.size()); ++channel)
        if (Mix_Playing(channel)) SetChannelVolume(channel);
}

}  // namespace frontend
