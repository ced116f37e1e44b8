// Texture2D: a picture in memory, 8-bit RGBA, rows from the top. What a render capture gives
// back, what screenshots encode as PNG, and what picture comparisons read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D {
  public:
    /// The widest and tallest picture read: its header is looked at before anything is
    /// decoded, so a header claiming 100000 x 100000 costs nothing.
    static constexpr int kMaxSide = 8192;

    Texture2D() = default;
    /// A width x height picture, all transparent black (negative sizes count as 0).
    Texture2D(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// width x height x 4 bytes, RGBA, top row first.
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    /// Pixel (x from the left, y from the top) as four channels in 0..1.
    Vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Vec4 rgba);
    /// Every pixel as four float channels, row by row from the top.
    std::vector<Vec4> GetPixels() const;

    /// The picture as PNG file bytes (empty for a 0 x 0 picture).
    std::vector<uint8_t> EncodeToPNG() const;
    /// Reads a PNG (or any picture stb_image reads) as RGBA; nullopt with `error` when the file
    /// is missing, not a picture, damaged, or wider or taller than kMaxSide.
    static std::optional<Texture2D> Load(const std::filesystem::path& file, std::string& error);
    /// Same from bytes in memory.
    static std::optional<Texture2D> Decode(const std::vector<uint8_t>& bytes, std::string& error);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
