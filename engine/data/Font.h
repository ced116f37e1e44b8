// Font: a TrueType font loaded from disk for measuring text (line height, widths with kerning,
// best-fit sizes for labels). Works headless; loaded fonts are cached by path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Font {
  public:
    /// Reads and parses `ttf`; throws FileError with the path and the reason when the file is
    /// missing, unreadable or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& ttf);
    /// The cached font for `ttf`, loading it on first use (throws as Load; failures are not
    /// cached). Safe from any thread.
    static std::shared_ptr<Font> Get(const std::filesystem::path& ttf);
    /// The font labels use unless told otherwise (DejaVu Sans, Debian fonts-dejavu-core).
    static std::filesystem::path DefaultFontPath();
    /// Empties the cache of Get.
    static void ResetForTests();

    /// Distance between baselines at `pixelSize` (the em size in pixels), line gap included.
    float LineHeight(float pixelSize) const;
    /// Width of the widest line of `utf8` at `pixelSize`: advances plus kerning. Lines split at
    /// '\n'; bytes that are not UTF-8 measure as U+FFFD.
    float MeasureWidth(std::string_view utf8, float pixelSize) const;
    /// The largest whole size in [minSize, maxSize] at which `text` fits `width` x `height`
    /// without wrapping (widest line <= width, lines x line height <= height); minSize when
    /// none does.
    int BestFitSize(std::string_view text, float width, float height, int minSize,
                    int maxSize) const;
    /// The file's bytes, for a renderer that rasterises glyphs itself.
    const std::vector<uint8_t>& Bytes() const { return bytes; }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

  private:
    struct Metrics;
    Font();

    // Widest line in font units, and the line count (0 for empty text).
    std::pair<float, int> MeasureUnscaled(std::string_view utf8) const;
    float Scale(float pixelSize) const;

    std::vector<uint8_t> bytes;
    std::unique_ptr<Metrics> metrics;  // keeps stb out of this header
};

}  // namespace engine
