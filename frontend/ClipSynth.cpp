/*
 * Builds a clip sample by sample from nothing but its name and the sample rate, so the same inputs
 * give the same sound. The name's prefix picks the length first and then, inside the loop, the
 * waveform, while its trailing number shifts the pitch of coins and knocks and seeds the noise.
 * Each value is faded at the edges, clamped and written to both channels.
 */
#include "frontend/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace frontend {

namespace {

constexpr float kTau = 6.2831853f;

// The number after the last '_' ("coin_3" -> 3), or 0.
int Variant(std::string_view name) {
    const size_t u = name.rfind('_');
    if (u == std::string_view::npos) return 0;
    int v = 0;
    for (char c : name.substr(u + 1)) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool Starts(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::vector<int16_t> ClipSynth::Make(std::string_view name, int rate) {
    // With the rate at least 8000, the shortest clip (0.15 s) still has 1200 frames, so the result
    // is not empty whatever rate is passed.
    rate = std::max(rate, 8000);
    const float r = float(rate);
    const int variant = Variant(name);
    // Names that match no test below, "mine" among them, keep this length. A new kind of sound
    // needs a branch here only if it is longer or shorter.
    float seconds = 0.15f;
    if (Starts(name, "wind"))
        seconds = 1.6f;
    else if (Starts(name, "levelup"))
        seconds = 0.6f;
    else if (Starts(name, "portal"))
        seconds = 0.9f;
    else if (Starts(name, "puff"))
        seconds = 0.3f;
    else if (Starts(name, "coin"))
        seconds = 0.18f;
    const int n = int(seconds * r);
    std::vector<int16_t> out(size_t(n) * 2);
    uint32_t noise = 0x12345u + uint32_t(variant) * 977u;
    float low = 0;  // one-pole low-pass state for noise
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / r;
        const float k = t / seconds;  // 0..1 through the clip
        // Unsigned arithmetic wraps at 32 bits, and reading the result as signed then gives noise
        // in -1..1.
        noise = noise * 1664525u + 1013904223u;
        const float white = float(int32_t(noise)) / 2147483648.0f;
        float v = 0;
        if (Starts(name, "coin")) {
            const float f = 1320.0f * std::pow(1.06f, float(variant));
            const float f2 = t < 0.06f ? f : f * 1.5f;  // a two-note chime
            v = 0.35f * std::sin(kTau * f2 * t) * std::exp(-8.0f * k);
        } else if (Starts(name, "mine")) {
            const float f = 150.0f * std::pow(1.08f, float(variant));
            low += (white - low) * 0.25f;
            v = 0.5f * std::sin(kTau * f * t) * std::exp(-18.0f * k) +
                0.35f * low * std::exp(-30.0f * k);
        } else if (Starts(name, "wind")) {
            // The smaller the factor, the duller and quieter the noise, which is why wind at 0.02
            // needs a gain of 1.6.
            low += (white - low) * 0.02f;
            v = 1.6f * low * std::sin(3.14159f * k);
        } else if (Starts(name, "puff")) {
            low += (white - low) * 0.08f;
            v = 0.9f * low * std::exp(-6.0f * k);
        } else if (Starts(name, "levelup")) {
            static const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            // The clip is split into four equal notes: k = 0.6 gives 2.4, so step 2 (783.99 Hz)
            // with local = 0.4. The min keeps the index inside the table.
            const int step = std::min(3, int(k * 4.0f));
            const float local = k * 4.0f - float(step);
            v = 0.3f * std::sin(kTau * notes[step] * t) * (1.0f - 0.6f * local) * (1.0f - k * 0.5f);
        } else if (Starts(name, "portal")) {
            const float f = 220.0f + 660.0f * k + 12.0f * std::sin(kTau * 6.0f * t);
            v = 0.3f * std::sin(kTau * f * t) * std::sin(3.14159f * k);
        } else {
            v = 0.25f * std::sin(kTau * 880.0f * t) * std::exp(-10.0f * k);
        }
        // Short fades at both ends keep the clip from clicking.
        const float edge = std::min(1.0f, std::min(t, seconds - t) / 0.004f);
        // Scaling after the clamp bounds the sample to -30000..30000, which fits 16 bits.
        const int16_t s = int16_t(std::clamp(v * edge, -1.0f, 1.0f) * 30000.0f);
        out[size_t(i) * 2] = s;
        out[size_t(i) * 2 + 1] = s;
    }
    return out;
}

}  // namespace frontend
