/*
 * Turns picture paths into GL texture names through a map filled on demand: the first request
 * decodes and uploads, and later ones are a lookup until the destructor frees the textures.
 */
#include "frontend/TextureCache.h"

#include <utility>

#include "engine/data/Texture2D.h"
#include "engine/platform/Log.h"

namespace frontend {

TextureCache::TextureCache(Edges edges, std::string failure)
    : edges_(edges), failure_(std::move(failure)) {}

TextureCache::~TextureCache() {
    for (auto& [_, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

// A first load leaves the new texture bound to the active unit, while a hit touches no GL state,
// so bind after calling this.
GLuint TextureCache::Get(const std::string& path) {
    if (path.empty()) return 0;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    GLuint tex = 0;
    std::string error;
    if (auto picture = engine::Texture2D::Load(path, error)) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->Width(), picture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->Bytes().data());
        // Must follow the upload, since the smaller levels are computed from level 0.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeat needs no call: it is GL's default wrap mode.
        if (edges_ == Edges::Clamp) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    } else {
        engine::Log::Error(failure_ + ": " + error);  // once: the failure is cached too
    }
    textures_[path] = tex;
    return tex;
}

}  // namespace frontend
