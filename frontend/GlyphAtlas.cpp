/*
 * Turns UTF-8 text into positioned glyph quads backed by one texture of coverage values. LayOut
 * decodes the text and asks GetGlyph for each code point; a glyph not seen before is rasterised
 * into pixels_, and Flush later sends that copy to OpenGL. Layouts therefore come first, then
 * Flush, then drawing. When the page is full, Clear empties it and raises the generation, after
 * which quads from earlier layouts no longer match the texture.
 */
#include "frontend/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Font.h"

// Static, so this copy cannot clash with the engine's own measuring copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace frontend {

struct GlyphAtlas::FontInfo {
    std::shared_ptr<engine::Font> font;  // keeps the bytes stbtt reads alive
    stbtt_fontinfo info{};
    // Stays false when stb_truetype rejects the font; the entry is kept, so the parse isn't
    // retried and LayOut returns an empty layout.
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Takes one code point off the front of `text`, which must not be empty. Bytes C3 A9 give n = 2
// and cp = 3, then (3 << 6) | 0x29 = 0xE9.
char32_t NextCodePoint(std::string_view& text) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    const size_t n = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
    char32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    bool ok = n != 0 && n <= text.size();
    for (size_t i = 1; ok && i < n; ++i) {
        ok = (b(i) & 0xC0) == 0x80;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // A bad lead, a cut-off sequence or a wrong continuation byte costs one byte only, so decoding
    // picks up again at the next byte and the caller's loop always advances.
    if (!ok) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    text.remove_prefix(n);
    return cp;
}

}  // namespace

float GlyphAtlas::Layout::Width() const {
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kSize) * kSize, 0) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
    glDeleteTextures(1, &texture_);
}

// The map is keyed by address, which is sound because the entry shares ownership: a cached font
// can't be freed and its address reused by another.
GlyphAtlas::FontInfo& GlyphAtlas::Info(const std::shared_ptr<engine::Font>& font) {
    auto& slot = fonts_[font.get()];
    if (!slot) {
        slot = std::make_unique<FontInfo>();
        slot->font = font;
        const auto& bytes = font->Bytes();
        const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        // The engine already checked the table directory when it loaded the font.
        slot->ok = offset >= 0 && stbtt_InitFont(&slot->info, bytes.data(), offset);
        if (slot->ok)
            stbtt_GetFontVMetrics(&slot->info, &slot->ascent, &slot->descent, &slot->lineGap);
    }
    return *slot;
}

// Invalidates every Glyph reference handed out before. Parsed fonts stay, as they don't depend on
// the page.
void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    dirty_ = true;
    ++generation_;
}

const GlyphAtlas::Glyph& GlyphAtlas::GetGlyph(FontInfo& f, char32_t cp, int pixelSize) {
    const auto key = std::make_tuple(f.font.get(), pixelSize, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
    g.index = stbtt_FindGlyphIndex(&f.info, int(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, g.index, &advance, &lsb);
    g.advance = float(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // Glyphs without ink, such as a space, and ones too big for the page skip the bitmap but are
    // still cached, with an empty quad and a valid advance.
    if (w > 0 && h > 0 && w < kSize - 2 && h < kSize - 2) {
        // Rows fill left to right: at penX_ 2000 a glyph 47 wide gives 2048 and starts a new row,
        // below the tallest glyph of the last one.
        if (penX_ + w + 1 >= kSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 >= kSize) {
            // The retry can't recurse again: from pen 1, the largest size allowed above, 2045,
            // reaches only 2047.
            Clear();
            return GetGlyph(f, cp, pixelSize);
        }
        stbtt_MakeGlyphBitmap(&f.info, &pixels_[size_t(penY_) * kSize + penX_], w, h, kSize, scale,
                              scale, g.index);
        // stb_truetype's y points down and quads point up, so a box from -10 to 2 becomes -2 to
        // 10. The v coordinates swap to match.
        g.quad.min = {float(x0), float(-y1)};
        g.quad.max = {float(x1), float(-y0)};
        g.quad.uvMin = {float(penX_) / kSize, float(penY_ + h) / kSize};
        g.quad.uvMax = {float(penX_ + w) / kSize, float(penY_) / kSize};
        // The spare texel between neighbours keeps linear filtering from picking up the next
        // glyph's edge.
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        dirty_ = true;
    }
    return glyphs_.emplace(key, g).first->second;
}

GlyphAtlas::Layout GlyphAtlas::LayOut(const std::shared_ptr<engine::Font>& font,
                                      std::string_view text, int pixelSize) {
    Layout out;
    if (!font || pixelSize <= 0) return out;
    FontInfo& f = Info(font);
    if (!f.ok) return out;
    pixelSize = std::min(pixelSize, 512);
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
    // Descent is normally negative, so subtracting it adds: 800, -200 and a gap of 0 make 1000
    // font units.
    out.lineHeight = float(f.ascent - f.descent + f.lineGap) * scale;
    out.ascent = float(f.ascent) * scale;
    // Even empty text yields one line, of zero width.
    out.lines.emplace_back();
    float pen = 0;
    int previous = 0;
    while (!text.empty()) {
        const char32_t cp = NextCodePoint(text);
        if (cp == '\n') {
            out.lines.back().width = pen;
            out.lines.emplace_back();
            pen = 0;
            previous = 0;
            continue;
        }
        if (cp == '\r') continue;
        const Glyph& g = GetGlyph(f, cp, pixelSize);
        // Index 0 means either no previous glyph on this line or one the font lacks; neither is
        // kerned.
        if (previous && g.index)
            pen += float(stbtt_GetGlyphKernAdvance(&f.info, previous, g.index)) * scale;
        if (g.quad.max.x > g.quad.min.x) {
            Quad q = g.quad;
            // Whole pixels keep the glyph bitmaps unfiltered, hence sharp.
            const float x = std::round(pen);
            q.min.x += x;
            q.max.x += x;
            out.lines.back().quads.push_back(q);
        }
        // The pen keeps its fraction; only the quads are rounded, so rounding errors don't add up
        // along a line.
        pen += g.advance;
        previous = g.index;
    }
    out.lines.back().width = pen;
    return out;
}

void GlyphAtlas::Flush() {
    if (!dirty_) return;
    dirty_ = false;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
}

}  // namespace frontend
