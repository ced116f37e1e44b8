/*
 * Picks the font a label draws with and the size it shows at, keeping both answers between calls.
 * ComputedFontSize gets the font from ResolvedFont, then has it measure the text against the
 * RectTransform's size. Both methods are const, so the caches and the log-once flags they write
 * are mutable.
 */
#include "engine/ui/Text.h"

#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/data/Font.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

FM_REGISTER_COMPONENT(Text);

std::shared_ptr<Font> Text::ResolvedFont() const {
    if (font.data && font.data->font) return font.data->font;
    const std::filesystem::path path =
        font.data && !font.data->file.empty() ? font.data->file : Font::DefaultFontPath();
    // A failed load leaves loaded_ null, so this test fails and the next call tries the file
    // again; warnedFont_ keeps the retries out of the log.
    if (loaded_ && loadedFor_ == path.string()) return loaded_;
    try {
        loaded_ = Font::Get(path);
        loadedFor_ = path.string();
        return loaded_;
    } catch (const std::exception& e) {
        loaded_.reset();
        if (!warnedFont_) {
            warnedFont_ = true;
            Log::Error("Text " + GetObject().Path() + ": cannot load its font: " + e.what());
        }
        return nullptr;
    }
}

int Text::ComputedFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) {
        if (!warnedRect_) {
            warnedRect_ = true;
            Log::Error("Text " + GetObject().Path() +
                       ": best fit needs a RectTransform; showing fontSize");
        }
        return fontSize;
    }
    int lo = resizeTextMinSize;
    int hi = resizeTextMaxSize;
    if (lo > hi) {
        if (!warnedRange_) {
            warnedRange_ = true;
            Log::Error("Text " + GetObject().Path() + ": resizeTextMinSize " + std::to_string(lo) +
                       " is above resizeTextMaxSize " + std::to_string(hi) +
                       "; using them swapped");
        }
        // Only the local copies are swapped: 40 and 10 search 10 to 40 while the fields stay as
        // set.
        std::swap(lo, hi);
    }
    const std::shared_ptr<Font> f = ResolvedFont();
    if (!f) return fontSize;
    const Vec2 box = rt->RectSize();
    // Whatever BestFitSize is given must be compared here and stored below, or a change to it
    // would leave the old size showing.
    if (fit_.valid && fit_.font == f.get() && fit_.box == box && fit_.minSize == lo &&
        fit_.maxSize == hi && fit_.text == text)
        return fit_.result;
    fit_.valid = true;
    fit_.font = f.get();
    fit_.box = box;
    fit_.minSize = lo;
    fit_.maxSize = hi;
    fit_.text = text;
    fit_.result = f->BestFitSize(text, box.x, box.y, lo, hi);
    return fit_.result;
}

}  // namespace engine
