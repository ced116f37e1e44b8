/*
 * Records vertex layouts and creates a plain texture through OpenGL's bound objects, so each call
 * changes the bindings its caller sees.
 */
#include "frontend/GlUpload.h"

#include <cstdint>

namespace frontend {

void GlUpload::FloatAttributes(GLsizei stride, std::initializer_list<Attribute> attributes) {
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.index);
        // The call stores the array buffer bound now, and the last argument is a byte offset into
        // that buffer, not an address.
        glVertexAttribPointer(a.index, a.floats, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(a.offset));
    }
}

void GlUpload::NewVertexArray(GLuint& vao, GLuint& vbo, GLsizei stride,
                              std::initializer_list<Attribute> attributes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    // The vertex array is bound first because it is what records the attributes. The buffer has no
    // storage yet; the caller fills it.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    FloatAttributes(stride, attributes);
}

GLuint GlUpload::WhiteTexture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return tex;
}

}  // namespace frontend
