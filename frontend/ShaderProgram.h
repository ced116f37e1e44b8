// ShaderProgram: a linked GLSL program. Sources are written once in the subset that both
// desktop GLSL 3.30 and GLSL ES 3.00 accept; the version header is chosen per target here.
#pragma once

#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace frontend {

class ShaderProgram {
  public:
    enum class Target { Desktop, Es };

    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// The lines put before every source for `target` (version and precision).
    static std::string Header(Target target);
    /// Compiles and links; attribute names are bound to their list positions first. False with
    /// the compiler's log in `error`.
    bool Build(Target target, const char* vertex, const char* fragment,
               const std::vector<const char*>& attributes, std::string& error);
    void Use() const { glUseProgram(id_); }
    /// Location of a uniform (cached; -1 when the program has none of that name).
    GLint Uniform(const char* name);
    GLuint Id() const { return id_; }

  private:
    GLuint id_ = 0;
    std::vector<std::pair<std::string, GLint>> uniforms_;
};

}  // namespace frontend
