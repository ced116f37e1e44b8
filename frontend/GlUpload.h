// GlUpload: the steps every drawer repeats when it hands data to OpenGL: the float attributes
// of an interleaved vertex, and the 1 x 1 white texture drawn where nothing is textured.
// Needs a current context.
#pragma once

#include <cstddef>
#include <initializer_list>

#include <epoxy/gl.h>

namespace frontend {

class GlUpload {
  public:
    /// One float attribute of an interleaved vertex: its location, how many floats, where.
    struct Attribute {
        GLuint index;
        GLint floats;
        size_t offset;
    };

    /// Enables and points each attribute into the bound array buffer, `stride` bytes a vertex.
    static void FloatAttributes(GLsizei stride, std::initializer_list<Attribute> attributes);
    /// A new vertex array and array buffer, both left bound, the buffer's vertices laid out as
    /// `attributes` (see FloatAttributes).
    static void NewVertexArray(GLuint& vao, GLuint& vbo, GLsizei stride,
                               std::initializer_list<Attribute> attributes);
    /// A new 1 x 1 opaque white texture.
    static GLuint WhiteTexture();
};

}  // namespace frontend
