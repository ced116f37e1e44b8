/*
 * Loads TrueType and OpenType files through stb_truetype and measures UTF-8 text with them. Get
 * hands out one shared font per normalized path and calls Load on a miss; Load checks the bytes,
 * sets up the parser and reads the vertical metrics, or throws a FileError. Measuring decodes the
 * text one code point at a time and adds up advances and kerning in font units, which Scale turns
 * into pixels only at the end. BestFitSize relies on that split to try many sizes after one pass
 * over the text.
 */
#include "engine/data/Font.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "engine/platform/Files.h"

// Static, so another part of the program that embeds stb_truetype cannot clash with this copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace fs = std::filesystem;

struct Font::Metrics {
    stbtt_fontinfo info{};
    float unitsPerEm = 1.0f;  // 1 / the scale that maps one em to one pixel
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

namespace {

// Font files are big-endian: bytes 01 02 give 258. Neither reader checks bounds, so the caller
// must.
uint32_t Read16(const std::vector<uint8_t>& b, size_t at) {
    return (b[at] << 8) | b[at + 1];
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

// stb_truetype trusts the file. Checking that the table directory lies inside the file turns a
// truncated or mislabelled file into an error instead of a read past the end.
bool TablesInside(const std::vector<uint8_t>& bytes, size_t start) {
    // The header is 12 bytes and each table record 16, so a font with 10 tables needs 172 bytes
    // from `start` before any record may be read.
    if (start + 12 > bytes.size()) return false;
    size_t count = Read16(bytes, start + 4);
    if (start + 12 + 16 * count > bytes.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        size_t record = start + 12 + 16 * i;
        uint64_t offset = Read32(bytes, record + 8);
        uint64_t length = Read32(bytes, record + 12);
        // The 64-bit sum of two 32-bit values cannot wrap, so a huge offset cannot pass as a small
        // one.
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

// One code point from the front of `text`; malformed bytes give U+FFFD and are skipped singly.
char32_t NextCodePoint(std::string_view& text) {
    // `text` must not be empty, as the lead byte is read before any length check.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1F
                  : length == 3 ? lead & 0x0F
                                : lead & 0x07;
    bool ok = length != 0 && length <= text.size();
    for (size_t i = 1; ok && i < length; ++i) {
        // Each continuation byte must be 10xxxxxx and adds six bits: E2 82 AC goes 0x2, 0x82,
        // 0x20AC.
        ok = (byte(i) & 0xC0) == 0x80;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length. A value below its entry was encoded longer than needed, such as
    // C0 80 for 0, and is refused, as are surrogates and values past 0x10FFFF.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) ok = cp >= kSmallest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    text.remove_prefix(length);
    return cp;
}

struct Cache {
    std::mutex mutex;
    std::map<fs::path, std::shared_ptr<Font>> fonts;
};

Cache& FontCache() {
    static Cache cache;
    return cache;
}

}  // namespace

Font::Font() : metrics(std::make_unique<Metrics>()) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const fs::path& ttf) {
    auto fail = [&](const std::string& reason) {
        return FileError(ttf, "Cannot load font " + ttf.string() + ": " + reason);
    };
    if (!Files::Exists(ttf)) throw fail("no such file");
    auto bytes = Files::ReadAllBytes(ttf);
    if (!bytes) throw fail("cannot read it");

    std::shared_ptr<Font> font(new Font());
    // The parser keeps a pointer into these bytes, so they move to their final place before
    // stbtt_InitFont and must not change while the font lives.
    font->bytes = std::move(*bytes);
    const std::vector<uint8_t>& data = font->bytes;
    // The offset lookup reads the first 12 bytes unchecked.
    int start = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    if (start < 0 || !TablesInside(data, size_t(start)) ||
        !stbtt_InitFont(&font->metrics->info, data.data(), start))
        throw fail("not a TrueType or OpenType font");

    Metrics& m = *font->metrics;
    m.unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&m.info, 1.0f);
    stbtt_GetFontVMetrics(&m.info, &m.ascent, &m.descent, &m.lineGap);
    return font;
}

std::shared_ptr<Font> Font::Get(const fs::path& ttf) {
    Cache& cache = FontCache();
    fs::path key = ttf.lexically_normal();
    // Held through Load, so threads asking for the same font at once read it a single time. A Load
    // that throws stores nothing, and the next call tries again.
    std::lock_guard lock(cache.mutex);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    std::shared_ptr<Font> font = Load(ttf);
    cache.fonts.emplace(key, font);
    return font;
}

fs::path Font::DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void Font::ResetForTests() {
    // Fonts still held elsewhere stay valid; a later Get loads a new copy.
    std::lock_guard lock(FontCache().mutex);
    FontCache().fonts.clear();
}

float Font::Scale(float pixelSize) const {
    // With 2048 units per em, 16 pixels give 16 / 2048 = 0.0078125 pixels per unit.
    return pixelSize / metrics->unitsPerEm;
}

float Font::LineHeight(float pixelSize) const {
    const Metrics& m = *metrics;
    // Descent is normally negative, below the baseline, so subtracting it adds to the height.
    return float(m.ascent - m.descent + m.lineGap) * Scale(pixelSize);
}

// Returns the widest line in font units and the line count. Empty text has 0 lines, while "a\n"
// has 2, since each newline opens another.
std::pair<float, int> Font::MeasureUnscaled(std::string_view text) const {
    if (text.empty()) return {0.0f, 0};
    const stbtt_fontinfo* info = &metrics->info;
    int widest = 0;
    int width = 0;
    int lines = 1;
    int previous = 0;  // glyph 0 never kerns, so it also means "line start"
    while (!text.empty()) {
        char32_t cp = NextCodePoint(text);
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            previous = 0;
            ++lines;
            continue;
        }
        if (cp == '\r') continue;
        int glyph = stbtt_FindGlyphIndex(info, int(cp));
        int advance = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, nullptr);
        if (previous != 0 && glyph != 0) width += stbtt_GetGlyphKernAdvance(info, previous, glyph);
        width += advance;
        previous = glyph;
    }
    return {float(std::max(widest, width)), lines};
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
    return MeasureUnscaled(utf8).first * Scale(pixelSize);
}

int Font::BestFitSize(std::string_view text, float width, float height, int minSize,
                      int maxSize) const {
    auto [unscaledWidth, lines] = MeasureUnscaled(text);
    // Metrics scale linearly with size, so one measurement serves every candidate; the slack
    // keeps a text that fits exactly from failing on rounding.
    constexpr float kSlack = 1e-3f;
    // Tries sizes from the largest down. `minSize` is returned untested, so the text may still
    // overflow at that size; it is also the answer when `maxSize` is not above it.
    for (int size = maxSize; size > minSize; --size) {
        float scale = Scale(float(size));
        if (unscaledWidth * scale <= width + kSlack &&
            float(lines) * LineHeight(float(size)) <= height + kSlack)
            return size;
    }
    return minSize;
}

}  // namespace engine
