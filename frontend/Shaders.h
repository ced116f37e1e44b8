// Shaders: the GLSL sources of the renderer, without their version header (ShaderProgram adds
// it per target). Kept to what GLSL 3.30 and GLSL ES 3.00 both accept: in/out, explicit
// fragment outputs, texture(), no uniform layouts, no integer textures.
#pragma once

#include <vector>

namespace frontend::shaders {

/// Lit, shadowed, fogged meshes; instanced (model matrix, colour, flags per instance).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const std::vector<const char*> kMeshAttributes;
/// Depth only, from the sun.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Full-screen sky gradient with the sun's glow.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const std::vector<const char*> kSkyAttributes;
/// World-space quads: particles (soft discs), text glyphs and trail ribbons, fogged.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const std::vector<const char*> kSpriteAttributes;
/// Screen-space UI quads: colour, picture or glyph, with rounded corners.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const std::vector<const char*> kUiAttributes;

}  // namespace frontend::shaders
