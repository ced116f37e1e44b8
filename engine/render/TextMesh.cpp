/*
 * Chooses the font for a label: the assigned asset's font if it is loaded, otherwise the default
 * one.
 */
#include "engine/render/TextMesh.h"

#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/data/Font.h"
#include "engine/data/RegisterComponent.h"
#include "engine/platform/Log.h"

namespace engine {

FM_REGISTER_COMPONENT(TextMesh);

std::shared_ptr<Font> TextMesh::ResolvedFont() const {
    if (font.data && font.data->font) return font.data->font;
    try {
        return Font::Get(Font::DefaultFontPath());
    } catch (const std::exception& e) {
        // The flag is never cleared, so a label logs one failure, though each later call tries the
        // load again.
        if (!warned_) {
            warned_ = true;
            Log::Error("TextMesh " + GetObject().Path() + ": cannot load its font: " + e.what());
        }
        return nullptr;
    }
}

}  // namespace engine
