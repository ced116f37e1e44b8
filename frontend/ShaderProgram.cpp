/*
 * Turns a vertex and a fragment source into one linked GL program and remembers its uniform
 * locations. Build puts the target's header before both sources, compiles them and links, and
 * takes over the new program only when every step succeeded. All of it, the destructor included,
 * needs the GL context current.
 */
#include "frontend/ShaderProgram.h"

namespace frontend {

namespace {

GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string ShaderProgram::Header(Target target) {
    // Precision statements are accepted (and ignored) by desktop GLSL, required by ES.
    return std::string(target == Target::Es ? "#version 300 es\n" : "#version 330 core\n") +
           "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

bool ShaderProgram::Build(Target target, const char* vertex, const char* fragment,
                          const std::vector<const char*>& attributes, std::string& error) {
    const std::string header = Header(target);
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Bindings take effect at link time, so they come before glLinkProgram. An empty name leaves
    // its index unbound: a mat4 at 3 also fills 4, 5 and 6.
    for (size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i] && *attributes[i]) glBindAttribLocation(p, GLuint(i), attributes[i]);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // Replacing the old program this late keeps it usable after a failed rebuild. Its cached
    // locations mean nothing in the new one.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    uniforms_.clear();
    return true;
}

// Misses are cached as -1 too, which glUniform calls ignore.
GLint ShaderProgram::Uniform(const char* name) {
    for (auto& [n, loc] : uniforms_)
        if (n == name) return loc;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, loc);
    return loc;
}

}  // namespace frontend
