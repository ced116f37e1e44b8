#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {

AudioDevice*& Installed() {
    static AudioDevice* device = nullptr;
    return device;
}

}  // namespace

AudioDevice& AudioDevice::Current() {
    AudioDevice* device = Installed();
    return device != nullptr ? *device : Headless();
}

void AudioDevice::SetCurrent(AudioDevice* device) {
    Installed() = device;
}

HeadlessAudioDevice& AudioDevice::Headless() {
    static HeadlessAudioDevice device;
    return device;
}

void AudioDevice::ResetForTests() {
    Installed() = nullptr;
    Headless().Clear();
}

void HeadlessAudioDevice::PlayOneShot(const AudioClip& clip, float volume, AudioGroup group) {
    plays.Push({clip.name, volume, group});
    if (auto it = counts.find(clip.name); it != counts.end())
        ++it->second;
    else
        counts.emplace(clip.name, 1);
}

}  // namespace engine

namespace engine {

void HeadlessAudioDevice::SetMix(const AudioMix& mix) {
    mixes.Push(mix);
}

}  // namespace engine
