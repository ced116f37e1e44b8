// TextMesh: a text label in the world (prices over facilities, progress counts). It stands at
// its object's position, faces the camera, and is `characterSize` world units per em.
#pragma once

#include <memory>
#include <string>

#include "engine/data/Assets.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class Font;

class TextMesh : public Renderer {
  public:
    std::string text;
    /// World units per em (the height of a capital is about 0.7 of it).
    float characterSize = 1.0f;
    /// Pixels per em the glyphs are drawn at: sharpness, not size.
    int fontSize = 64;
    Vec4 color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// The font file; none means engine::Font::DefaultFontPath().
    AssetRef<FontAsset> font;

    template <class B>
    static void Reflect(B& b) {
        b.Field("text", &TextMesh::text);
        b.Field("characterSize", &TextMesh::characterSize);
        b.Field("fontSize", &TextMesh::fontSize);
        b.Field("color", &TextMesh::color);
        b.Field("anchor", &TextMesh::anchor);
        b.Field("font", &TextMesh::font);
        b.Method("SetText", &TextMesh::SetText);
    }

    void SetText(const std::string& value) { text = value; }
    /// The font to draw with; nullptr (logged once) when it cannot be read.
    std::shared_ptr<Font> ResolvedFont() const;

  private:
    mutable bool warned_ = false;
};

}  // namespace engine
