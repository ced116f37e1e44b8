/*
 * Keeps an installed-device pointer and a recorder together in one context slot, and routes
 * callers to the recorder whenever the pointer is null. The recorder files each play twice: in a
 * bounded list and in a count per clip name.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/platform/Context.h"

namespace engine {

namespace {

struct Devices {
    AudioDevice* installed = nullptr;
    HeadlessAudioDevice headless;
};

// The recorder stays where it is: a caller that reads it back keeps it.
void Restart(Devices& devices) {
    devices.installed = nullptr;
    devices.headless.Clear();
}

constinit ContextSlot<Devices> devices{"engine/audio AudioDevice", Context::Order::Engine,
                                       &Restart};
FM_CONTEXT_SLOT(devices);

}  // namespace

AudioDevice& AudioDevice::Current() {
    Devices& d = *devices;
    return d.installed != nullptr ? *d.installed : d.headless;
}

void AudioDevice::SetCurrent(AudioDevice* device) {
    devices->installed = device;
}

HeadlessAudioDevice& AudioDevice::Headless() {
    // Returns the recorder even while another device is installed; plays made through Current() do
    // not reach it then.
    return devices->headless;
}

void AudioDevice::ResetForTests() {
    devices.ResetCurrent();
}

void HeadlessAudioDevice::PlayOneShot(const AudioClip& clip, float volume, AudioGroup group) {
    plays.Push({clip.name, volume, group});
    // The count is separate from the list, so it goes on rising after old plays drop out.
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
