// Assets: the named, shared, read-only data that scene fields refer to by name (sprites, sound
// clips, fonts, materials, render targets). The AssetDatabase loads them from the catalogue
// assets/assets.json; fields hold them as AssetRef<T>.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace engine {

class Font;

/// A sound the game can play: its name and, when loaded from disk, its file (what an audio
/// device is given).
struct AudioClip {
    std::string name;
    std::filesystem::path file;
};

/// A UI picture: an optional image file and a tint; size in pixels when the file is known.
class Sprite : public Asset {
  public:
    static constexpr const char* kKind = "sprite";
    std::filesystem::path file;  // empty: a plain coloured rectangle
    Vec4 color{1, 1, 1, 1};
    Vec2 size{0, 0};
};

/// A sound clip played as a one-shot.
class SoundClip : public Asset {
  public:
    static constexpr const char* kKind = "sound";
    AudioClip clip;  // name and file for the audio device
};

/// A font file, measured with the real glyph metrics.
class FontAsset : public Asset {
  public:
    static constexpr const char* kKind = "font";
    std::filesystem::path file;
    std::shared_ptr<Font> font;
};

/// A surface look: colour, optional texture, flat or smooth shading.
class Material : public Asset {
  public:
    static constexpr const char* kKind = "material";
    Vec4 color{1, 1, 1, 1};
    std::filesystem::path texture;
};

/// An offscreen picture a camera can render into (its size is what the game reads).
class RenderTarget : public Asset {
  public:
    static constexpr const char* kKind = "renderTarget";
    int width = 0;
    int height = 0;
};

}  // namespace engine
