/*
 * Decides whether a picture or WAV file on disk is usable, answering with an empty string for yes
 * or a reason for no. Both checks first load the whole file into memory through Read, with
 * kMaxFileBytes as the limit. A picture then goes to the Texture2D decoder, while a sound has its
 * RIFF chunks walked in file order, FormatProblem judging the fmt chunk before the data chunk is
 * measured against it. Nothing is kept between calls.
 */
#include "engine/data/AssetChecks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Texture2D.h"
#include "engine/platform/FileChecks.h"

namespace engine {

namespace {

// Little-endian, whatever the host's byte order: 44 AC 00 00 gives 44100. The uint8_t casts stop a
// signed char from spreading its sign into the higher bytes. There is no bounds check, so the
// caller must know that `at + 3` lies inside `b`.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// "" with the whole file in `bytes`, or why it cannot be read.
std::string Read(const std::filesystem::path& file, std::string& bytes) {
    std::string why;
    if (!FileChecks::ReadRegularFile(file, AssetChecks::kMaxFileBytes, bytes, why))
        return "cannot read it: " + why;
    return "";
}

// Why a WAVE "fmt " chunk of `size` bytes at `at` is not one a mixer plays ("" when it is).
std::string FormatProblem(const std::string& b, size_t at, uint32_t size) {
    // Must come first: the reads below reach offset 15 of the chunk.
    if (size < 16) return "its fmt chunk is " + std::to_string(size) + " bytes, not 16 or more";
    const uint16_t format = Le16(b, at), channels = Le16(b, at + 2);
    const uint32_t rate = Le32(b, at + 4);
    const uint16_t blockAlign = Le16(b, at + 12), bits = Le16(b, at + 14);
    if (format != 1 && format != 3 && format != 0xFFFE)
        return "its sample format " + std::to_string(format) + " is neither PCM nor float";
    if (channels < 1 || channels > 8)
        return "it has " + std::to_string(channels) + " channels, not 1 to 8";
    if (rate < 1000 || rate > 384000)
        return "its sample rate " + std::to_string(rate) + " is outside 1000..384000";
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "its samples have " + std::to_string(bits) + " bits, not 8, 16, 24 or 32";
    // One frame holds a sample for each channel, so 2 channels of 16 bits need 4. With the limits
    // above, a block size that passes is at least 1, which WavProblem relies on when it divides by
    // it.
    if (blockAlign != channels * (bits / 8))
        return "its block size " + std::to_string(blockAlign) + " does not fit " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
    return "";
}

}  // namespace

std::string AssetChecks::PictureProblem(const std::filesystem::path& file) {
    std::string bytes;
    if (std::string why = Read(file, bytes); !why.empty()) return why;
    std::string why;
    if (!Texture2D::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), why)) return why;
    return "";
}

std::string AssetChecks::WavProblem(const std::filesystem::path& file) {
    std::string b;
    if (std::string why = Read(file, b); !why.empty()) return why;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a WAV sound (no RIFF/WAVE header)";
    // The RIFF size leaves out its own 8 header bytes. The sum is 64-bit because a claimed size
    // near 4 GiB would wrap in 32 bits and look small.
    const uint64_t riffEnd = 8 + uint64_t(Le32(b, 4));
    if (riffEnd > b.size())
        return "the file is cut short: its header claims " + std::to_string(riffEnd) +
               " bytes, the file holds " + std::to_string(b.size());
    bool format = false;
    uint16_t blockAlign = 0;
    for (uint64_t at = 12; at + 8 <= riffEnd;) {
        const std::string id = b.substr(at, 4);
        const uint64_t size = Le32(b, at + 4);
        const uint64_t body = at + 8;
        if (body + size > riffEnd)
            return "its \"" + id + "\" chunk claims " + std::to_string(size) +
                   " bytes, the file holds " + std::to_string(riffEnd - body) + " after it";
        if (id == "fmt ") {
            if (std::string why = FormatProblem(b, body, uint32_t(size)); !why.empty()) return why;
            format = true;
            blockAlign = Le16(b, body + 12);
        } else if (id == "data") {
            // Until a fmt chunk has passed, blockAlign is 0 and the remainder below would divide
            // by zero.
            if (!format) return "its data comes before its format (fmt chunk)";
            if (size == 0) return "it holds no samples";
            if (size % blockAlign != 0)
                return "its data (" + std::to_string(size) + " bytes) is no whole number of " +
                       std::to_string(blockAlign) + "-byte frames";
            return "";
        }
        // A 5-byte chunk whose body starts at 20 puts the next one at 26. If the last chunk is odd
        // and its pad byte is absent, `at` merely passes riffEnd and the loop ends.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return format ? "it has no data chunk" : "it has no fmt chunk";
}

}  // namespace engine
