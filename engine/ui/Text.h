// Text: a UI label. Lines break only at '\n' (no wrapping). With resizeTextForBestFit the
// label shows at the largest size in [resizeTextMinSize, resizeTextMaxSize] at which its text
// fits its rectangle, measured with the real font file; otherwise at fontSize.
#pragma once

#include <memory>
#include <string>

#include "engine/data/Assets.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text : public Graphic {
  public:
    std::string text;
    /// The font file; none means engine::Font::DefaultFontPath().
    AssetRef<FontAsset> font;
    int fontSize = 14;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;

    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

    template <class B>
    static void Reflect(B& b) {
        b.Field("text", &Text::text);
        b.Field("font", &Text::font);
        b.Field("fontSize", &Text::fontSize);
        b.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
        b.Field("resizeTextMinSize", &Text::resizeTextMinSize);
        b.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
        b.Field("color", &Graphic::color);
        b.Field("alignment", &Text::alignment);
        b.Method("SetText", &Text::SetText);
        b.Method("SetAlpha", &Graphic::SetAlpha);
    }

    void SetText(const std::string& value) { text = value; }

    /// The size the label shows at: fontSize, or with best fit the largest size in the range at
    /// which the text fits this object's RectTransform (the range's minimum when none does).
    /// Without a RectTransform or a readable font it falls back to fontSize, with one log line.
    /// Measures only when the text, rectangle, range or font changed since the last call.
    int ComputedFontSize() const;
    /// The font the label measures and draws with, loaded on first use; nullptr (logged once)
    /// when the file cannot be read.
    std::shared_ptr<Font> ResolvedFont() const;

  private:
    struct FitCache {
        bool valid = false;
        std::string text;
        Vec2 box{0};
        int minSize = 0;
        int maxSize = 0;
        const Font* font = nullptr;
        int result = 0;
    };
    mutable FitCache fit_;
    mutable std::shared_ptr<Font> loaded_;
    mutable std::string loadedFor_;  // the path loaded_ came from
    mutable bool warnedFont_ = false;
    mutable bool warnedRect_ = false;
    mutable bool warnedRange_ = false;
};

}  // namespace engine
