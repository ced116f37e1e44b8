/*
 * Draws a scene's 3D content into a framebuffer: meshes and terrain in instanced batches, then
 * camera-facing sprites for snow, particles, trails and labels. Draw runs the frame: Setup gathers
 * the camera, light and fog values, Collect sorts objects into batches, ShadowPass renders depth
 * from the sun, and the sky, meshes and sprites follow in that order. Uploaded meshes, terrain
 * meshes and trail points live on between frames, while batch contents and sprites are refilled
 * for each one. The passes hand OpenGL state to one another, blending and depth writes above all,
 * so their order matters. Init must have succeeded before the first Draw.
 */
#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/terrain/Terrain.h"
#include "frontend/GlUpload.h"
#include "frontend/Shaders.h"

namespace frontend {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// The look of a scene without an Environment: a clear winter day.
const engine::EnvironmentLook kDefaultLook{};

Vec3 Rgb(const Vec4& c) {
    return Vec3(c);
}

// A mat4 attribute takes four consecutive locations, so the model is at 3 to 6, the colour at 7
// and the parameters at 8. Locations 0 to 2 hold the per-vertex data set up in Upload.
constexpr GLuint kInstanceAttrib = 3;  // iModel (4 slots), then iColor and iParams

// A scene without a sun is lit from high up, a little from the side, by a grey-white light,
// with a bright ambient so nothing is black.
constexpr Vec3 kDefaultSunRay(0.3f, -1.0f, 0.4f);  // normalised where used
constexpr float kDefaultSunLevel = 0.9f;
constexpr float kDefaultAmbient = 0.6f;

// Fog reaches full strength before the far plane cuts the world off: it starts at 30 % of the
// far distance at the latest and ends at 95 %. A far plane nearer than 10 units is taken as 10.
constexpr float kFogStartOfFar = 0.3f;
// With a far plane at 200, fog starts at 60 or nearer and is full at 190 or nearer.
constexpr float kFogEndOfFar = 0.95f;
constexpr float kMinFarPlane = 10.0f;

// The shadow map covers a square of the world round the point the camera looks at on the
// ground (height 0), seen straight along the sun's rays.
// - A camera looking down more steeply than kLevelGaze finds that point where its forward ray
//   meets the ground, but never more than kMaxGazeReach ahead; a camera looking level or up
//   centres the square kLevelGazeReach ahead instead.
constexpr float kLevelGaze = -0.05f;  // forward.y
constexpr float kLevelGazeReach = 30.0f;
constexpr float kMaxGazeReach = 60.0f;
// - Half the square's side grows with the camera's height (a higher camera sees more ground):
//   height x 2.2 + 8, kept within 20..80 so the map's texels stay fine near and cover enough far.
constexpr float kShadowRadiusPerHeight = 2.2f;
// A camera at height 10 gets 10 x 2.2 + 8 = 30. At height 2 the sum is 12.4 and is raised to 20;
// above about 32.7 it stays at 80.
constexpr float kShadowRadiusBase = 8.0f;
constexpr float kMinShadowRadius = 20.0f;
constexpr float kMaxShadowRadius = 80.0f;
// - The light's eye stands kSunDistance back along the rays from that point, and its depth
//   range runs from just before the eye to well past the point (cliffs and the sea bed below it).
constexpr float kSunDistance = 120.0f;
// The eye is 120 units from the target, so a far limit of 260 leaves 140 units of depth behind the
// target.
constexpr float kShadowNear = 1.0f;
constexpr float kShadowFar = 260.0f;
// - A sun this close to straight down needs another up direction for its view.
constexpr float kSunNearlyVertical = 0.95f;
// Depth offset of the shadow pass (slope factor, units) that keeps lit faces from shadowing
// themselves.
constexpr float kShadowSlopeBias = 1.5f;
constexpr float kShadowDepthBias = 2.0f;

// Falling snow fills a box of 44 x 24 x 44 units centred 14 units ahead of the camera; its
// clock wraps every 10,000 s.
constexpr float kSnowBoxAhead = 14.0f;
constexpr Vec3 kSnowBox(44, 24, 44);
constexpr double kSnowClockWrap = 10000.0;
// A burst is 14 particles, each pulled down by 1.5 units/s^2 as it flies.
constexpr int kParticlesPerBurst = 14;
constexpr float kParticleFall = 1.5f;
// A trail lays a new point when its object has moved this far from the last one.
constexpr float kTrailPointSpacing = 0.05f;

// Seconds after which the sky's animation clock (stars, aurora) wraps, so it stays precise as
// a float in a long run.
constexpr double kSkyClockWrap = 1000.0;

// Mixes the bits of a number so that neighbouring inputs give unrelated outputs. Each step can be
// undone, so two different inputs never give the same result; 0 stays 0.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Repeatable number from 0 to 1, both ends included. It keeps 24 bits because a float holds
// integers of that size exactly.
float Random01(uint32_t seed) {
    return float(Hash(seed) & 0xffffff) / float(0xffffff);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

// Frees the OpenGL objects made by Init and Upload, so their context must still be current. OpenGL
// ignores the name 0 in these delete calls.
SceneRenderer::~SceneRenderer() {
    for (auto& [_, g] : gpuMeshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    GLuint buffers[] = {instanceVbo_, skyVbo_, spriteVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {skyVao_, spriteVao_};
    glDeleteVertexArrays(2, arrays);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    GLuint tex[] = {shadowTex_, white_};
    glDeleteTextures(2, tex);
}

// Builds the four shaders, then the fixed buffers and the shadow map, and stops at the first
// failure with `error` set. The atlas is kept as a plain pointer and must outlive its use here;
// with a null atlas, world text is left out.
bool SceneRenderer::Init(ShaderProgram::Target target, GlyphAtlas* atlas, std::string& error) {
    atlas_ = atlas;
    auto build = [&](ShaderProgram& p, const char* name, const char* vs, const char* fs,
                     const std::vector<const char*>& attributes) {
        if (p.Build(target, vs, fs, attributes, error)) return true;
        // Puts the shader's name before the build message, so the reader knows which of the four
        // failed.
        error = std::string(name) + " shader: " + error;
        return false;
    };
    if (!build(mesh_, "mesh", shaders::kMeshVertex, shaders::kMeshFragment,
               shaders::kMeshAttributes) ||
        !build(shadow_, "shadow", shaders::kShadowVertex, shaders::kShadowFragment,
               shaders::kMeshAttributes) ||
        !build(sky_, "sky", shaders::kSkyVertex, shaders::kSkyFragment, shaders::kSkyAttributes) ||
        !build(sprite_, "sprite", shaders::kSpriteVertex, shaders::kSpriteFragment,
               shaders::kSpriteAttributes))
        return false;

    glGenBuffers(1, &instanceVbo_);

    // The sky: one triangle over the whole screen.
    const float tri[] = {-1, -1, 3, -1, -1, 3};
    // The triangle's long edge runs along x + y = 2 and just touches the screen corner (1, 1), so
    // the whole clip square is covered. The glBufferData call relies on NewVertexArray leaving the
    // new buffer bound.
    GlUpload::NewVertexArray(skyVao_, skyVbo_, 2 * sizeof(float), {{0, 2, 0}});
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);

    // The locations and offsets follow SpriteVertex, so a change to that struct must be repeated
    // here. DrawSprites fills the buffer.
    GlUpload::NewVertexArray(spriteVao_, spriteVbo_, sizeof(SpriteVertex),
                             {{0, 3, offsetof(SpriteVertex, x)},
                              {1, 2, offsetof(SpriteVertex, u)},
                              {2, 4, offsetof(SpriteVertex, r)},
                              {3, 1, offsetof(SpriteVertex, mode)}});
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each fetch is already a 2 x 2 blend of lit and shadowed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A fetch returns lit when the tested depth is no farther from the sun than the depth stored
    // in the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops lookups past one side of the map from picking up shadows from the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // This framebuffer has a depth texture and no colour, so drawing and reading of colour are
    // switched off. OpenGL versions that check the draw buffers would otherwise call it
    // incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is not complete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    white_ = GlUpload::WhiteTexture();
    return true;
}

// Returns the GPU copy of a mesh, building it on first use. The cache goes by the mesh's address
// and does not look at the contents, so geometry changed in place keeps its old upload; changed
// geometry needs a new Mesh object, as TerrainMeshFor makes.
SceneRenderer::GpuMesh& SceneRenderer::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
    GpuMesh& g = gpuMeshes_[mesh.get()];
    // Same address, other mesh: the old one died and its memory was reused.
    if (g.vao && g.source.lock() == mesh) return g;
    // When an address has been reused, the old entry's OpenGL names are kept and just filled with
    // the new data.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // The expired check above works because the source does not keep the mesh alive; it has to be
    // locked to be compared.
    g.source = mesh;
    const size_t n = mesh->vertices.size();
    std::vector<float> data;
    data.reserve(n * 9);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh->vertices[i];
        // The uv and colour lists may be shorter than the vertex list: missing uvs become 0 and
        // missing colours white, which leaves a tint unchanged.
        const Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2(0);
        const Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
        data.insert(data.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    std::vector<uint32_t> indices;
    indices.reserve(mesh->triangles.size());
    // The i + 2 bound ignores an incomplete triangle at the end: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1],
                       c = mesh->triangles[i + 2];
        // An index past the last vertex would make the GPU read outside the vertex buffer.
        if (a < n && b < n && c < n)
            indices.insert(indices.end(), {a, b, c});  // bad triangles dropped
    }
    g.indexCount = GLsizei(indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // Position, uv, colour.
    GlUpload::FloatAttributes(9 * sizeof(float),
                              {{0, 3, 0}, {1, 2, 3 * sizeof(float)}, {2, 4, 5 * sizeof(float)}});
    // The vertex array remembers its index buffer, so it has to be bound before this line and stay
    // bound until the upload is done.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Divisor 1 advances these attributes once per instance instead of once per vertex. The vertex
    // array stores that setting; the pointers themselves are set by DrawBatches before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kInstanceAttrib + i);
        glVertexAttribDivisor(kInstanceAttrib + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

// Returns the terrain's mesh in local space and rebuilds it when the signature of its inputs
// changes. Marking the entry as seen is what keeps Collect from dropping it at the end of the
// frame.
std::shared_ptr<const engine::Mesh> SceneRenderer::TerrainMeshFor(
    const engine::Terrain& t, const engine::EnvironmentLook& look) {
    TerrainMesh& entry = terrains_[&t];
    entry.seen = true;
    // The signature has to cover all values the mesh and its colours are made from; a new input
    // left out here would leave an old mesh on screen. The terrain's x and z are not in it because
    // Collect applies them as a translation.
    size_t sig = std::hash<int>()(t.resolution);
    for (float v : {t.size.x, t.size.y, t.size.z, t.GetTransform().Position().y, look.cliffSlope})
        sig = sig * 31 + std::hash<float>()(v);
    for (const Vec4* c : {&look.shoreColor, &look.seabedColor, &look.cliffColor})
        for (int i = 0; i < 3; ++i) sig = sig * 31 + std::hash<float>()((*c)[i]);
    // Multiplying before each XOR makes the order count, so swapping two heights changes the
    // signature. This loop runs over all heights for each terrain drawn, every frame.
    for (size_t i = 0; i < t.heights.size(); ++i)
        sig = sig * 1000003u ^ std::hash<float>()(t.heights[i]);
    if (entry.mesh && entry.signature == sig) return entry.mesh;
    entry.signature = sig;
    auto mesh = std::make_shared<engine::Mesh>();
    // At least two points a side, because the steps below divide by res - 1.
    const int res = std::max(t.resolution, 2);
    const float baseY = t.GetTransform().Position().y;
    // Points sit on both borders, so 101 points over 100 units are 1 unit apart.
    const float dx = t.size.x / float(res - 1), dz = t.size.z / float(res - 1);
    const float cliffCos = std::cos(glm::radians(look.cliffSlope));
    auto height = [&](int x, int z) { return t.heights.empty() ? 0.0f : t.HeightAt(x, z); };
    for (int z = 0; z < res; ++z) {
        for (int x = 0; x < res; ++x) {
            const float h = height(x, z);
            const Vec3 p(dx * float(x), h, dz * float(z));
            mesh->vertices.push_back(p);
            mesh->uv.push_back({float(x) / float(res - 1), float(z) / float(res - 1)});
            // Snow (the material's colour) on gentle ground; rock where it is steep; the shore
            // and the sea bed below the snow line keep their own colours.
            const float sx = (height(std::min(x + 1, res - 1), z) - height(std::max(x - 1, 0), z)) /
                             (dx * float(std::min(x + 1, res - 1) - std::max(x - 1, 0)));
            // The slope is the height difference between the two neighbours over the distance
            // between them. At the border one neighbour is the point itself, so the span shrinks
            // from two cells to one.
            const float sz = (height(x, std::min(z + 1, res - 1)) - height(x, std::max(z - 1, 0))) /
                             (dz * float(std::min(z + 1, res - 1) - std::max(z - 1, 0)));
            // The vertical part of the unit surface normal: 1 on flat ground, about 0.71 on a 45
            // degree slope.
            const float up = 1.0f / std::sqrt(1.0f + sx * sx + sz * sz);
            // Rock blends in over a band of 0.08 on both sides of the limit. With cliffSlope at 45
            // the limit is 0.707: at 0.787 and above there is none, at 0.707 half, at 0.627 and
            // below all rock.
            const float steep = std::clamp((cliffCos + 0.08f - up) / 0.16f, 0.0f, 1.0f);
            const float worldY = baseY + h;
            Vec4 c(1, 1, 1, 1);
            // Alpha falls together with the colour, so it tells how much of the untouched white
            // ground is left: 1 on gentle ground, 0 on full cliff.
            if (steep > 0) c = glm::mix(c, Vec4(Rgb(look.cliffColor), 0), steep);
            if (worldY < 0.1f) {
                // The shore colour is complete half a unit below the 0.1 line, at -0.4. The sea
                // bed colour starts at -0.6 and is complete at -1.8, so a point at -1.2 is an even
                // mix of the two.
                const float shore = std::clamp((0.1f - worldY) / 0.5f, 0.0f, 1.0f);
                const float deep = std::clamp((-0.6f - worldY) / 1.2f, 0.0f, 1.0f);
                const Vec3 wet = glm::mix(Rgb(look.shoreColor), Rgb(look.seabedColor), deep);
                c = Vec4(glm::mix(Vec3(c), wet, shore), c.a * (1.0f - shore));
            }
            mesh->colors.push_back(c);
        }
    }
    for (int z = 0; z + 1 < res; ++z) {
        for (int x = 0; x + 1 < res; ++x) {
            // The corners of a cell: b is one step along x from a, c one step along z, and d is
            // opposite a. Both ways of splitting keep the same winding.
            const uint32_t a = uint32_t(z * res + x), b = a + 1, c = a + uint32_t(res), d = c + 1;
            // Alternate the diagonal so slopes do not all lean one way.
            if ((x + z) % 2 == 0)
                mesh->triangles.insert(mesh->triangles.end(), {a, c, d, a, d, b});
            else
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    }
    // A rebuild makes a new Mesh object while the old one still exists, so the address differs and
    // Upload sees new geometry.
    entry.mesh = mesh;
    return mesh;
}

// Groups everything visible by mesh, texture and transparency, so that each group can go out as
// one instanced draw. Also refreshes the terrain meshes, for which it needs the look's colours.
void SceneRenderer::Collect(engine::Scene& scene, const engine::EnvironmentLook& look) {
    // The lists are emptied but the batches stay, so objects that appear again next frame reuse
    // the memory. Batches that get no instance are erased at the end.
    for (auto& [_, b] : batches_) {
        b.instances.clear();
        b.casters.clear();
    }
    auto add = [&](const std::shared_ptr<const engine::Mesh>& mesh, const Mat4& model, Vec4 color,
                   GLuint tex, bool casts, bool receives, float emission) {
        if (!mesh || mesh->triangles.empty()) return;
        // Just the object's own colour decides; alpha in the texture or in the vertex colours does
        // not make a batch transparent.
        const bool transparent = color.a < 0.999f;
        Batch& b = batches_[{mesh.get(), tex, transparent}];
        // The batch shares ownership of the mesh, so the address in its key cannot be taken by
        // another mesh while the batch exists.
        b.mesh = mesh;
        b.texture = tex;
        b.transparent = transparent;
        const Instance inst{model, color, Vec4(receives ? 1.0f : 0.0f, emission, 0, 0)};
        b.instances.push_back(inst);
        // Casters are a list of their own because one batch can mix objects that cast shadows with
        // objects that do not.
        if (casts) b.casters.push_back(inst);
    };
    for (engine::MeshRenderer* r : scene.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!r->IsEnabled()) continue;
        const GLuint tex = r->material.data ? textures_.Get(r->material->texture.string()) : 0;
        add(r->SharedMesh(), r->GetTransform().LocalToWorldMatrix(), r->Color(), tex,
            r->castShadows, r->receiveShadows, std::clamp(r->emission, 0.0f, 1.0f));
    }
    // Entries are marked unseen, and TerrainMeshFor marks those still in use. Terrains that are
    // gone, disabled or have a data error stay unmarked and lose their cached mesh below.
    for (auto& [_, t] : terrains_) t.seen = false;
    for (engine::Terrain* t : scene.FindObjectsOfType<engine::Terrain>()) {
        if (!t->IsEnabled() || !t->DataError().empty()) continue;
        const Vec4 color = t->materialTemplate.data ? t->materialTemplate->color : Vec4(1);
        const GLuint tex =
            t->materialTemplate.data ? textures_.Get(t->materialTemplate->texture.string()) : 0;
        // Terrain is placed by position alone; rotation and scale of its transform are not
        // applied.
        add(TerrainMeshFor(*t, look), glm::translate(Mat4(1), t->GetTransform().Position()), color,
            tex, true, true, 0.0f);
    }
    std::erase_if(terrains_, [](const auto& e) { return !e.second.seen; });
    std::erase_if(batches_, [](const auto& e) { return e.second.instances.empty(); });
}

// Draws the collected batches with the program in use, which must be the one passed in. In the
// shadow pass `transparent` is ignored, so see-through objects that cast shadows are drawn there
// as well.
void SceneRenderer::DrawBatches(ShaderProgram& program, bool shadowPass, bool transparent) {
    for (auto& [_, b] : batches_) {
        if (!shadowPass && b.transparent != transparent) continue;
        const std::vector<Instance>& list = shadowPass ? b.casters : b.instances;
        if (list.empty()) continue;
        GpuMesh& g = Upload(b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // One buffer serves all batches in turn. Giving it new storage each time lets the driver
        // keep the old data for earlier draws instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = sizeof(Instance);
        // The pointers take the buffer bound at this moment. The model's four columns are 16 bytes
        // each, so they start 0, 16, 32 and 48 bytes into it.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(
                kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(offsetof(Instance, model) + i * sizeof(Vec4)));
        glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribPointer(kInstanceAttrib + 5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, params)));
        // Unit 1 is the mesh texture; unit 0 already holds the shadow map bound by DrawMeshes. The
        // shadow pass writes depth alone and skips this.
        if (!shadowPass) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white_);
            glUniform1f(program.Uniform("uTextured"), b.texture ? 1.0f : 0.0f);
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(list.size()));
        ++stats_.drawCalls;
        if (!shadowPass) {
            stats_.instances += int(list.size());
            // Ten instances of a mesh with 36 indices count as 120 triangles. Shadow draws add to
            // the draw calls but not to the instances or triangles.
            stats_.triangles += int(list.size()) * g.indexCount / 3;
        }
    }
    glBindVertexArray(0);
}

// Adds a rectangle centred on `c`. `right` and `up` reach from the centre to the edges, so they
// are half the width and half the height. `mode` tells the shader what to draw: 0 for the soft
// discs of snow and particles, 1 for glyphs; trails write 2 into their vertices themselves.
void SceneRenderer::SpriteQuad(Vec3 c, Vec3 right, Vec3 up, Vec2 uv0, Vec2 uv1, Vec4 color,
                               float mode) {
    auto v = [&](float fx, float fy) {
        const Vec3 p = c + right * (fx - 0.5f) * 2.0f + up * (fy - 0.5f) * 2.0f;
        return SpriteVertex{p.x,
                            p.y,
                            p.z,
                            uv0.x + (uv1.x - uv0.x) * fx,
                            uv0.y + (uv1.y - uv0.y) * fy,
                            color.r,
                            color.g,
                            color.b,
                            color.a,
                            mode};
    };
    const SpriteVertex a = v(0, 0), b = v(1, 0), d = v(1, 1), e = v(0, 1);
    // Two triangles that repeat the shared corners, since sprites are drawn without an index
    // buffer.
    sprites_.insert(sprites_.end(), {a, b, d, a, d, e});
}

// Refills the sprite list for this frame. Sprites are not sorted by distance: they are blended in
// the order they are added, so labels end up over trails, particles and snow.
void SceneRenderer::BuildSprites(engine::Scene& scene, const engine::Camera& camera,
                                 const engine::EnvironmentLook& look) {
    sprites_.clear();
    const engine::Transform& cam = camera.GetTransform();
    if (look.snowfall > 0) AddSnowfall(cam, look.snowfall);
    AddParticles(scene, cam);
    AddTrails(scene, cam.Position());
    if (atlas_) AddWorldText(scene, cam);
}

// Snowfall: flakes in a box that travels with the camera, each falling at its own speed and
// drifting with the wind; placement is a hash of the flake number and the time, so a frame
// always looks the same for the same time.
void SceneRenderer::AddSnowfall(const engine::Transform& cam, int flakes) {
    const Vec3 camRight = cam.Right(), camUp = cam.Up();
    const Vec3 centre = cam.Position() + cam.Forward() * kSnowBoxAhead;
    const Vec3 box = kSnowBox;
    // The remainder is taken in double before the cast, because a float loses the fine steps of a
    // large time.
    const float now = float(std::fmod(engine::Time::Now(), kSnowClockWrap));
    for (int i = 0; i < flakes; ++i) {
        // The large multiplier spreads the flake seeds far apart, so the offsets +1 to +4 below do
        // not run into a neighbour's. Overflow wraps, which is fine for a seed.
        const uint32_t s = uint32_t(i) * 2654435761u + 17u;
        const float speed = 1.2f + 1.3f * Random01(s + 3);
        Vec3 p(Random01(s) * box.x, Random01(s + 1) * box.y, Random01(s + 2) * box.z);
        p.y -= now * speed;
        // The wind carries the flakes 0.6 units a second, and a sway of up to 0.4 units runs out
        // of step from flake to flake.
        p.x += now * 0.6f + std::sin(now * 0.9f + float(i)) * 0.4f;
        // Flakes live in the world; the box round the camera's look point wraps them.
        const Vec3 origin = centre - box * 0.5f;
        const Vec3 q = p - origin;
        // The floor also brings negative offsets back inside: 5 units below the bottom of a box 24
        // high becomes 19 above it. Moving the camera therefore moves the box but does not drag
        // the flakes along.
        p = origin + q - box * glm::floor(q / box);
        const float size = 0.05f + 0.07f * Random01(s + 4);
        SpriteQuad(p, camRight * size, camUp * size, {0, 0}, {1, 1}, Vec4(1, 1, 1, 0.85f), 0.0f);
    }
}

// Particles: a burst of soft discs thrown out from the emitter, replayed every duration while
// playing and fading out after a stop. Placement is a hash of the emitter and the particle
// number, so a frame always looks the same for the same time.
void SceneRenderer::AddParticles(engine::Scene& scene, const engine::Transform& cam) {
    const Vec3 camRight = cam.Right(), camUp = cam.Up();
    for (engine::ParticleSystem* p : scene.FindObjectsOfType<engine::ParticleSystem>()) {
        if (!p->IsEnabled()) continue;
        // The minimum keeps a duration of zero from being used as a divisor.
        const float duration = std::max(p->duration, 0.05f);
        const float t = p->TimeSincePlay();
        if (!p->IsPlaying() && t > duration) continue;
        const Vec3 origin = p->GetTransform().Position();
        const uint32_t seed = uint32_t(p->GetObject().GetInstanceID()) * 7919u;
        for (int i = 0; i < kParticlesPerBurst; ++i) {
            const uint32_t s = seed + uint32_t(i) * 131u;
            // Each particle has its own head start, so the burst is spread over the duration
            // instead of starting all at once.
            const float phase = Random01(s) * duration;
            // Age is the share of the duration already flown. With duration 2, t 0.5 and phase
            // 1.8, a playing system wraps to 0.3 / 2 = 0.15; a stopped one gives 1.15 and the
            // particle is skipped, so no new round begins.
            const float age =
                p->IsPlaying() ? std::fmod(t + phase, duration) / duration : (t + phase) / duration;
            if (age >= 1.0f) continue;
            const float yaw = Random01(s + 1) * 6.2831853f;
            // The upward part is between 0.3 and 1.3, so particles leave above the horizontal, and
            // the vector is never zero when normalised.
            const float rise = 0.3f + Random01(s + 2);
            const Vec3 dir = glm::normalize(Vec3(std::cos(yaw), rise, std::sin(yaw)));
            const float speed = 1.0f + 1.5f * Random01(s + 3);
            const Vec3 at = origin + dir * speed * age * duration -
                            Vec3(0, kParticleFall * age * age * duration, 0);
            // A particle shrinks to 40 % of its size by the end of its life. The last factor turns
            // the size into the half width SpriteQuad expects.
            const float size = std::max(p->startSize, 0.01f) * (1.0f - 0.6f * age) * 0.5f;
            Vec4 c = p->startColor;
            c.a *= 1.0f - age;
            SpriteQuad(at, camRight * size, camUp * size, {0, 0}, {1, 1}, c, 0.0f);
        }
    }
}

// Trails: points laid down as the object moves, dropped after `time` seconds, drawn as a ribbon
// facing the camera that narrows and fades with age.
void SceneRenderer::AddTrails(engine::Scene& scene, Vec3 camPos) {
    const double now = engine::Time::Now();
    // Marked again for each trail found below; the points of renderers that have left the scene
    // are erased at the end.
    for (auto& [_, trail] : trails_) trail.seen = false;
    for (engine::TrailRenderer* tr : scene.FindObjectsOfType<engine::TrailRenderer>()) {
        Trail& trail = trails_[tr];
        // The map is keyed by address, which a new renderer can inherit from a deleted one. A
        // different instance ID shows that and starts an empty trail, so no ribbon is drawn across
        // from the old object.
        if (trail.objectId != tr->GetObject().GetInstanceID())
            trail = Trail{tr->GetObject().GetInstanceID(), {}, false};
        trail.seen = true;
        const Vec3 pos = tr->GetTransform().Position();
        const float life = std::max(tr->time, 0.01f);
        // Points dated after the present are dropped as well, which clears the trail if the clock
        // is set back. What remains is between 0 and `life` seconds old.
        std::erase_if(trail.points,
                      [&](const TrailPoint& p) { return now - p.time > life || now < p.time; });
        // An object at rest lays no further points, so its trail drains away as the old ones
        // expire.
        if (tr->IsEnabled() && tr->emitting &&
            (trail.points.empty() ||
             glm::distance(trail.points.back().position, pos) > kTrailPointSpacing))
            trail.points.push_back({pos, now});
        // A disabled trail is not drawn, but its points have still been aged above.
        if (!tr->IsEnabled() || trail.points.empty()) continue;
        // The copy gets one extra point at the object's present position, so the ribbon reaches
        // the object between two stored points without storing a point every frame.
        std::vector<TrailPoint> pts = trail.points;
        if (tr->emitting) pts.push_back({pos, now});
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec3 a = pts[i].position, b = pts[i + 1].position;
            const Vec3 seg = b - a;
            // A segment of almost no length has no direction, and normalising it would give
            // invalid numbers.
            if (glm::length(seg) < 1e-4f) continue;
            // At right angles to both the segment and the line to the camera, which turns the
            // ribbon's flat side to the viewer.
            const Vec3 side0 = glm::normalize(glm::cross(seg, camPos - a));
            // 1 for a new point, 0 for one about to expire: with a life of 2 seconds, a point 0.5
            // seconds old has 0.75 of its width and opacity.
            const float ka = 1.0f - float(now - pts[i].time) / life,
                        kb = 1.0f - float(now - pts[i + 1].time) / life;
            const Vec3 wa = side0 * (tr->width * 0.5f * ka), wb = side0 * (tr->width * 0.5f * kb);
            Vec4 ca = tr->color, cb = tr->color;
            ca.a *= ka;
            cb.a *= kb;
            const SpriteVertex v0{(a - wa).x, (a - wa).y, (a - wa).z, 0,    0,
                                  ca.r,       ca.g,       ca.b,       ca.a, 2};
            const SpriteVertex v1{(a + wa).x, (a + wa).y, (a + wa).z, 0,    1,
                                  ca.r,       ca.g,       ca.b,       ca.a, 2};
            const SpriteVertex v2{(b + wb).x, (b + wb).y, (b + wb).z, 1,    1,
                                  cb.r,       cb.g,       cb.b,       cb.a, 2};
            const SpriteVertex v3{(b - wb).x, (b - wb).y, (b - wb).z, 1,    0,
                                  cb.r,       cb.g,       cb.b,       cb.a, 2};
            sprites_.insert(sprites_.end(), {v0, v1, v2, v0, v2, v3});
        }
    }
    std::erase_if(trails_, [](const auto& e) { return !e.second.seen; });
}

// World-space labels, facing the camera.
void SceneRenderer::AddWorldText(engine::Scene& scene, const engine::Transform& cam) {
    const Vec3 camRight = cam.Right(), camUp = cam.Up();
    for (engine::TextMesh* tm : scene.FindObjectsOfType<engine::TextMesh>()) {
        if (!tm->IsEnabled() || tm->text.empty() || tm->color.a <= 0.001f) continue;
        // The font size sets how finely glyphs are drawn, not how large the label is, because the
        // scale below divides by the same number.
        const int px = std::clamp(tm->fontSize, 8, 256);
        const GlyphAtlas::Layout layout = atlas_->LayOut(tm->ResolvedFont(), tm->text, px);
        if (layout.lines.empty()) continue;
        // World units per pixel of the layout. A characterSize of 0.5 at 50 pixels and scale 1
        // gives 0.01.
        const float s = tm->characterSize / float(px) * tm->GetTransform().LossyScale().y;
        const Vec2 f = engine::AnchorFraction(tm->anchor);
        const Vec3 origin = tm->GetTransform().Position();
        // Height of the block's top edge above the anchor point: a fraction f.y of 1 hangs the
        // text below the point, 0 stands it on top.
        const float top = (1.0f - f.y) * layout.BlockHeight();
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const GlyphAtlas::Line& line = layout.lines[i];
            const float baseline = top - float(i) * layout.lineHeight - layout.ascent;
            // Each line is shifted by its own width, so an f.x of 0.5 centres every line and 1
            // aligns them on the right.
            const float x0 = -f.x * line.width;
            for (const GlyphAtlas::Quad& q : line.quads) {
                const Vec2 centre((x0 + (q.min.x + q.max.x) * 0.5f) * s,
                                  (baseline + (q.min.y + q.max.y) * 0.5f) * s);
                const Vec2 half((q.max.x - q.min.x) * 0.5f * s, (q.max.y - q.min.y) * 0.5f * s);
                SpriteQuad(origin + camRight * centre.x + camUp * centre.y, camRight * half.x,
                           camUp * half.y, q.uvMin, q.uvMax, tm->color, 1.0f);
            }
        }
    }
}

// Builds the sun's view and projection for the shadow map. ShadowPass draws with this matrix and
// DrawMeshes looks up shadows with it, so both must get the same one.
Mat4 SceneRenderer::ShadowFit(Vec3 camPos, Vec3 camForward, Vec3 sunDir) {
    // Distance along the gaze to height 0: from height 10 with forward.y -0.5 it is 20. With
    // forward.y -0.1 it would be 100 and is cut to 60; from below height 0 it comes out negative
    // and is raised to 0.
    float reach = camForward.y < kLevelGaze ? -camPos.y / camForward.y : kLevelGazeReach;
    reach = std::clamp(reach, 0.0f, kMaxGazeReach);
    const Vec3 target = camPos + camForward * reach;
    const float radius = std::clamp(std::abs(camPos.y) * kShadowRadiusPerHeight + kShadowRadiusBase,
                                    kMinShadowRadius, kMaxShadowRadius);
    // lookAt needs an up vector that is not parallel to the view direction. A nearly vertical sun
    // would line up with the y axis, so z is used instead.
    const Vec3 up = std::abs(sunDir.y) > kSunNearlyVertical ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // sunDir points the way the light travels, so subtracting it steps back towards the sun.
    const Mat4 lightView = glm::lookAt(target - sunDir * kSunDistance, target, up);
    return glm::ortho(-radius, radius, -radius, radius, kShadowNear, kShadowFar) * lightView;
}

// Collects the values the passes share, so that they agree on light and fog, with defaults where
// the scene has no Environment or sun. The height must not be zero, which Draw ensures.
SceneRenderer::FrameSetup SceneRenderer::Setup(engine::Scene& scene, const engine::Camera& camera,
                                               int width, int height) const {
    FrameSetup f;
    f.camPos = camera.GetTransform().Position();
    f.viewProj = camera.ProjectionMatrix(float(width) / float(height)) * camera.ViewMatrix();

    const engine::Environment* env = engine::Environment::Of(scene);
    // Points to the scene's own Environment, not to a copy, so the setup is meant for the current
    // frame.
    f.look = env ? static_cast<const engine::EnvironmentLook*>(env) : &kDefaultLook;
    f.skybox = camera.clearFlags == engine::Camera::ClearFlags::Skybox;
    f.horizon = Rgb(f.look->horizon);
    // Without an Environment the fog fades into what the camera clears to.
    f.fogColor = env ? Rgb(f.look->fogColor) : f.skybox ? f.horizon : Vec3(camera.backgroundColor);
    const float far = std::max(camera.farClipPlane, kMinFarPlane);
    f.fog = Vec2(std::min(f.look->fogStart, far * kFogStartOfFar),
                 std::min(f.look->fogEnd, far * kFogEndOfFar));

    f.sun = engine::Light::Sun(scene);
    f.sunDir = f.sun ? f.sun->Direction() : glm::normalize(kDefaultSunRay);
    f.sunColor = f.sun ? Vec3(f.sun->color) * f.sun->intensity : Vec3(kDefaultSunLevel);
    f.ambient = f.sun ? f.sun->ambient : kDefaultAmbient;
    f.shadows = f.sun && f.sun->shadows;
    return f;
}

// Renders the casters' depth as seen from the sun and returns the matrix used. Without shadows it
// returns identity and leaves the map as it was; DrawMeshes then switches the lookup off through
// uShadowOn.
Mat4 SceneRenderer::ShadowPass(const engine::Camera& camera, const FrameSetup& f) {
    if (!f.shadows) return Mat4(1);
    const Mat4 lightViewProj = ShadowFit(f.camPos, camera.GetTransform().Forward(), f.sunDir);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so depth writes have to be on before the clear below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides of a face cast a shadow, which matters for thin one-layer parts such as cloth.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeBias, kShadowDepthBias);
    shadow_.Use();
    glUniformMatrix4fv(shadow_.Uniform("uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProj));
    DrawBatches(shadow_, true, false);
    // Polygon offset is global state; left on, it would shift the depth of the visible meshes too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return lightViewProj;
}

// Fills the background before anything else is drawn. Depth is neither tested nor written, so
// whatever comes later covers the sky whatever its distance.
void SceneRenderer::DrawSky(const FrameSetup& f) {
    const engine::EnvironmentLook& look = *f.look;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.Use();
    // The inverse lets the shader turn a screen position back into a direction in the world, so
    // the sky stays put as the camera turns.
    const Mat4 inv = glm::inverse(f.viewProj);
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    const Vec3 zenith = Rgb(look.zenith);
    const Vec3 auroraLow = Rgb(look.auroraLow), auroraHigh = Rgb(look.auroraHigh);
    const Vec3 toSun = -f.sunDir;
    glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(f.horizon));
    glUniform1f(sky_.Uniform("uSunGlow"), look.sunGlow);
    glUniform1f(sky_.Uniform("uStars"), look.stars);
    glUniform1f(sky_.Uniform("uAurora"), look.aurora);
    glUniform3fv(sky_.Uniform("uAuroraLow"), 1, glm::value_ptr(auroraLow));
    glUniform3fv(sky_.Uniform("uAuroraHigh"), 1, glm::value_ptr(auroraHigh));
    glUniform1f(sky_.Uniform("uTime"), float(std::fmod(engine::Time::Now(), kSkyClockWrap)));
    glUniform3fv(sky_.Uniform("uToSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(f.sunColor));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Draws the opaque batches first and the transparent ones over them. It leaves blending on and
// depth writes off, the state DrawSprites relies on.
void SceneRenderer::DrawMeshes(const FrameSetup& f, const Mat4& lightViewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin parts (sails, tent cloth) show both sides
    mesh_.Use();
    glUniformMatrix4fv(mesh_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(mesh_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(mesh_.Uniform("uCamPos"), 1, glm::value_ptr(f.camPos));
    glUniform3fv(mesh_.Uniform("uSunDir"), 1, glm::value_ptr(f.sunDir));
    glUniform3fv(mesh_.Uniform("uSunColor"), 1, glm::value_ptr(f.sunColor));
    glUniform1f(mesh_.Uniform("uAmbient"), f.ambient);
    glUniform1f(mesh_.Uniform("uShadowStrength"),
                f.sun ? std::clamp(f.sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
    const Vec3 groundBounce = Rgb(f.look->groundBounce);
    glUniform3fv(mesh_.Uniform("uSkyColor"), 1, glm::value_ptr(f.skybox ? f.horizon : f.fogColor));
    glUniform3fv(mesh_.Uniform("uGroundColor"), 1, glm::value_ptr(groundBounce));
    glUniform3fv(mesh_.Uniform("uFogColor"), 1, glm::value_ptr(f.fogColor));
    glUniform2fv(mesh_.Uniform("uFog"), 1, glm::value_ptr(f.fog));
    glUniform1f(mesh_.Uniform("uShadowOn"), f.shadows ? 1.0f : 0.0f);
    glUniform1f(mesh_.Uniform("uShadowTexel"), 1.0f / float(kShadowSize));
    // Samplers take texture unit numbers, not texture names: unit 0 for the shadow map, unit 1 for
    // the texture DrawBatches binds.
    glUniform1i(mesh_.Uniform("uShadow"), 0);
    glUniform1i(mesh_.Uniform("uTex"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glDisable(GL_BLEND);
    DrawBatches(mesh_, false, false);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones in front, but do not block one another.
    // Their batches are not sorted by distance.
    glDepthMask(GL_FALSE);
    DrawBatches(mesh_, false, true);
}

void SceneRenderer::DrawSprites(const FrameSetup& f) {
    if (sprites_.empty()) return;
    // Comes after BuildSprites has laid out the labels and before the atlas texture is bound and
    // sampled.
    if (atlas_) atlas_->Flush();
    sprite_.Use();
    glUniformMatrix4fv(sprite_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(sprite_.Uniform("uCamPos"), 1, glm::value_ptr(f.camPos));
    glUniform3fv(sprite_.Uniform("uFogColor"), 1, glm::value_ptr(f.fogColor));
    glUniform2fv(sprite_.Uniform("uFog"), 1, glm::value_ptr(f.fog));
    glUniform1i(sprite_.Uniform("uGlyphs"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_ ? atlas_->Texture() : white_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // All sprites share one vertex format and one texture binding, so a single draw call is enough
    // for the whole list.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites_.size() * sizeof(SpriteVertex)),
                 sprites_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites_.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

// Renders one complete frame into `fbo`. The shadow pass must come before the target is bound,
// because it switches framebuffer and viewport.
void SceneRenderer::Draw(engine::Scene& scene, const engine::Camera& camera, int width, int height,
                         GLuint fbo) {
    stats_ = {};
    // A minimised window can report a size of 0, which would break the aspect ratio in Setup.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const FrameSetup f = Setup(scene, camera, width, height);

    Collect(scene, *f.look);
    const Mat4 lightViewProj = ShadowPass(camera, f);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // With depth writes off, the clear below would leave the previous frame's depth in place.
    glDepthMask(GL_TRUE);
    const Vec4 bg = f.skybox ? Vec4(f.horizon, 1) : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.skybox) DrawSky(f);

    DrawMeshes(f, lightViewProj);
    BuildSprites(scene, camera, *f.look);
    DrawSprites(f);
    // Undoes the state left by the transparent and sprite passes. Renderer::Begin clears depth
    // without setting the mask itself, so a later frame with no camera depends on this.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace frontend
