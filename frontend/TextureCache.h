// TextureCache: picture files as textures (RGBA, mipmapped, filtered linearly), each loaded once
// per path. A file that does not load is said once in the log and answered with 0 (drawn
// untextured) from then on. The textures are deleted with the cache; it needs the context that
// made them current then.
#pragma once

#include <map>
#include <string>

#include <epoxy/gl.h>

namespace frontend {

class TextureCache {
  public:
    /// How a texture meets its border: repeating (materials tiling over a mesh) or clamped
    /// (UI pictures, whose edge must not bleed in from the other side).
    enum class Edges { Repeat, Clamp };

    /// `failure` opens the log line of a file that does not load ("UI picture not drawn").
    TextureCache(Edges edges, std::string failure);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of the picture at `path`; 0 for an empty path or a file that does not load.
    GLuint Get(const std::string& path);

  private:
    Edges edges_;
    std::string failure_;
    std::map<std::string, GLuint> textures_;
};

}  // namespace frontend
