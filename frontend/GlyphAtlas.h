// GlyphAtlas: glyphs rasterised with stb_truetype from the real font files, at the exact pixel
// size they are shown at (so text is crisp at any window size), packed into one OpenGL texture
// on demand. Also lays out lines of text with the same metrics the engine measures with.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace engine {
class Font;
}

namespace frontend {

class GlyphAtlas {
  public:
    /// A glyph placed on a baseline: its box relative to the pen (y up) and its atlas uvs.
    struct Quad {
        engine::Vec2 min{0}, max{0};  // pixels, relative to the line start on the baseline
        engine::Vec2 uvMin{0}, uvMax{0};
    };
    /// One laid-out line.
    struct Line {
        std::vector<Quad> quads;
        float width = 0;
    };
    /// Laid-out text: lines top to bottom; metrics of the size used.
    struct Layout {
        std::vector<Line> lines;
        float lineHeight = 0;
        float ascent = 0;
        float BlockHeight() const { return lineHeight * float(lines.size()); }
        float Width() const;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Lays out `utf8` (lines split at '\n') in `font` at `pixelSize`, rasterising new glyphs.
    Layout LayOut(const std::shared_ptr<engine::Font>& font, std::string_view utf8, int pixelSize);
    /// The atlas texture (one red channel: coverage).
    GLuint Texture() const { return texture_; }
    /// Uploads glyphs added since the last call. Call before drawing with Texture().
    void Flush();
    /// True when the atlas filled up and was emptied during this frame's layouts (callers lay
    /// out again next frame; nothing is lost).
    int Generation() const { return generation_; }

  private:
    struct FontInfo;
    struct Glyph {
        Quad quad;
        float advance = 0;
        int index = 0;  // glyph index, for kerning
    };
    FontInfo& Info(const std::shared_ptr<engine::Font>& font);
    const Glyph& GetGlyph(FontInfo& f, char32_t cp, int pixelSize);
    void Clear();

    static constexpr int kSize = 2048;
    GLuint texture_ = 0;
    std::vector<uint8_t> pixels_;
    bool dirty_ = true;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int generation_ = 0;
    std::map<const engine::Font*, std::unique_ptr<FontInfo>> fonts_;
    std::map<std::tuple<const engine::Font*, int, char32_t>, Glyph> glyphs_;
};

}  // namespace frontend
