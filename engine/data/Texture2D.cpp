/*
 * Keeps pixels in one packed byte array, four bytes each, and converts them to and from float
 * colours, PNG bytes and picture files, using stb for the file formats. Load reads the file and
 * passes its bytes to Decode, which checks length and header before the full decode, then copies
 * stb's buffer into a new picture. A failed read returns nullopt with the reason in `error`.
 */
#include "engine/data/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Files.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0);
    // Rows are packed with no padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92. The cast carries the sum in size_t, so a large picture does not overflow int.
    const uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, Vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Clamping comes first because a value outside 0..1 would not fit a byte. The result is
    // rounded, not cut: 0.5 gives 127.5, stored as 128, which GetPixel returns as about 0.502.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
}

std::vector<Vec4> Texture2D::GetPixels() const {
    std::vector<Vec4> out(bytes_.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            Vec4(bytes_[i * 4], bytes_[i * 4 + 1], bytes_[i * 4 + 2], bytes_[i * 4 + 3]) / 255.0f;
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        const auto* b = static_cast<const uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    stbi_write_png_to_func(sink, &out, width_, height_, 4, bytes_.data(), width_ * 4);
    return out;
}

std::optional<Texture2D> Texture2D::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so a longer buffer is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "not a picture (empty or too large)";
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (w > kMaxSide || h > kMaxSide) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels; at most " + std::to_string(kMaxSide) + " a side are read";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes, the
    // size of `bytes_` in the copy below.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Texture2D t(w, h);
    std::copy(data, data + t.bytes_.size(), t.bytes_.begin());
    stbi_image_free(data);
    return t;
}

std::optional<Texture2D> Texture2D::Load(const std::filesystem::path& file, std::string& error) {
    auto bytes = Files::ReadAllBytes(file);
    if (!bytes) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string why;
    auto t = Decode(*bytes, why);
    if (!t) error = file.string() + ": " + why;
    return t;
}

}  // namespace engine
