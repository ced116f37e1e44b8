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
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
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

constexpr GLuint kInstanceAttrib = 3;  // iModel (4 slots), then iColor and iParams

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Random01(uint32_t seed) {
    return float(Hash(seed) & 0xffffff) / float(0xffffff);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    for (auto& [_, g] : gpuMeshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t);
    GLuint buffers[] = {instanceVbo_, skyVbo_, spriteVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {skyVao_, spriteVao_};
    glDeleteVertexArrays(2, arrays);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    GLuint tex[] = {shadowTex_, white_};
    glDeleteTextures(2, tex);
}

bool SceneRenderer::Init(ShaderProgram::Target target, GlyphAtlas* atlas, std::string& error) {
    atlas_ = atlas;
    auto build = [&](ShaderProgram& p, const char* name, const char* vs, const char* fs,
                     const std::vector<const char*>& attributes) {
        if (p.Build(target, vs, fs, attributes, error)) return true;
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

    const float tri[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, mode)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each fetch is already a 2 x 2 blend of lit and shadowed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is not complete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

SceneRenderer::GpuMesh& SceneRenderer::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
    GpuMesh& g = gpuMeshes_[mesh.get()];
    // Same address, other mesh: the old one died and its memory was reused.
    if (g.vao && g.source.lock() == mesh) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    const size_t n = mesh->vertices.size();
    std::vector<float> data;
    data.reserve(n * 9);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh->vertices[i];
        const Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2(0);
        const Vec4 c = i < mesh->colors.size() ? mesh->colors[i] : Vec4(1);
        data.insert(data.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    std::vector<uint32_t> indices;
    indices.reserve(mesh->triangles.size());
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        const uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1],
                       c = mesh->triangles[i + 2];
        if (a < n && b < n && c < n)
            indices.insert(indices.end(), {a, b, c});  // bad triangles dropped
    }
    g.indexCount = GLsizei(indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kInstanceAttrib + i);
        glVertexAttribDivisor(kInstanceAttrib + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

GLuint SceneRenderer::MaterialTexture(const std::string& path) {
    if (path.empty()) return 0;
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    GLuint tex = 0;
    std::string error;
    if (auto picture = engine::Texture2D::Load(path, error)) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->Width(), picture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->Bytes().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        engine::Log::Error("Material texture not drawn: " + error);  // once: the failure is cached
    }
    textures_[path] = tex;
    return tex;
}

std::shared_ptr<const engine::Mesh> SceneRenderer::TerrainMeshFor(const engine::Terrain& t,
                                                                  const engine::EnvironmentLook& look) {
    TerrainMesh& entry = terrains_[&t];
    entry.seen = true;
    size_t sig = std::hash<int>()(t.resolution);
    for (float v : {t.size.x, t.size.y, t.size.z, t.GetTransform().Position().y, look.cliffSlope})
        sig = sig * 31 + std::hash<float>()(v);
    for (const Vec4* c : {&look.shoreColor, &look.seabedColor, &look.cliffColor})
        for (int i = 0; i < 3; ++i) sig = sig * 31 + std::hash<float>()((*c)[i]);
    for (size_t i = 0; i < t.heights.size(); ++i)
        sig = sig * 1000003u ^ std::hash<float>()(t.heights[i]);
    if (entry.mesh && entry.signature == sig) return entry.mesh;
    entry.signature = sig;
    auto mesh = std::make_shared<engine::Mesh>();
    const int res = std::max(t.resolution, 2);
    const float baseY = t.GetTransform().Position().y;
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
            const float sz = (height(x, std::min(z + 1, res - 1)) - height(x, std::max(z - 1, 0))) /
                             (dz * float(std::min(z + 1, res - 1) - std::max(z - 1, 0)));
            const float up = 1.0f / std::sqrt(1.0f + sx * sx + sz * sz);
            const float steep = std::clamp((cliffCos + 0.08f - up) / 0.16f, 0.0f, 1.0f);
            const float worldY = baseY + h;
            Vec4 c(1, 1, 1, 1);
            if (steep > 0) c = glm::mix(c, Vec4(Rgb(look.cliffColor), 0), steep);
            if (worldY < 0.1f) {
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
            const uint32_t a = uint32_t(z * res + x), b = a + 1, c = a + uint32_t(res), d = c + 1;
            // Alternate the diagonal so slopes do not all lean one way.
            if ((x + z) % 2 == 0)
                mesh->triangles.insert(mesh->triangles.end(), {a, c, d, a, d, b});
            else
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    }
    entry.mesh = mesh;
    return mesh;
}

void SceneRenderer::Collect(engine::Scene& scene, const engine::EnvironmentLook& look) {
    for (auto& [_, b] : batches_) {
        b.instances.clear();
        b.casters.clear();
    }
    auto add = [&](const std::shared_ptr<const engine::Mesh>& mesh, const Mat4& model, Vec4 color,
                   GLuint tex, bool casts, bool receives, float emission) {
        if (!mesh || mesh->triangles.empty()) return;
        const bool transparent = color.a < 0.999f;
        Batch& b = batches_[{mesh.get(), tex, transparent}];
        b.mesh = mesh;
        b.texture = tex;
        b.transparent = transparent;
        const Instance inst{model, color, Vec4(receives ? 1.0f : 0.0f, emission, 0, 0)};
        b.instances.push_back(inst);
        if (casts) b.casters.push_back(inst);
    };
    for (engine::MeshRenderer* r : scene.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!r->IsEnabled()) continue;
        const GLuint tex = r->material.data ? MaterialTexture(r->material->texture.string()) : 0;
        add(r->SharedMesh(), r->GetTransform().LocalToWorldMatrix(), r->Color(), tex,
            r->castShadows, r->receiveShadows, std::clamp(r->emission, 0.0f, 1.0f));
    }
    for (auto& [_, t] : terrains_) t.seen = false;
    for (engine::Terrain* t : scene.FindObjectsOfType<engine::Terrain>()) {
        if (!t->IsEnabled() || !t->DataError().empty()) continue;
        const Vec4 color = t->materialTemplate.data ? t->materialTemplate->color : Vec4(1);
        const GLuint tex =
            t->materialTemplate.data ? MaterialTexture(t->materialTemplate->texture.string()) : 0;
        add(TerrainMeshFor(*t, look), glm::translate(Mat4(1), t->GetTransform().Position()), color,
            tex, true, true, 0.0f);
    }
    std::erase_if(terrains_, [](const auto& e) { return !e.second.seen; });
    std::erase_if(batches_, [](const auto& e) { return e.second.instances.empty(); });
}

void SceneRenderer::DrawBatches(ShaderProgram& program, bool shadowPass, bool transparent) {
    for (auto& [_, b] : batches_) {
        if (!shadowPass && b.transparent != transparent) continue;
        const std::vector<Instance>& list = shadowPass ? b.casters : b.instances;
        if (list.empty()) continue;
        GpuMesh& g = Upload(b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = sizeof(Instance);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(
                kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(offsetof(Instance, model) + i * sizeof(Vec4)));
        glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribPointer(kInstanceAttrib + 5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Instance, params)));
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
            stats_.triangles += int(list.size()) * g.indexCount / 3;
        }
    }
    glBindVertexArray(0);
}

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
    sprites_.insert(sprites_.end(), {a, b, d, a, d, e});
}

void SceneRenderer::BuildSprites(engine::Scene& scene, const engine::Camera& camera,
                                 const engine::EnvironmentLook& look) {
    sprites_.clear();
    const Vec3 camRight = camera.GetTransform().Right();
    const Vec3 camUp = camera.GetTransform().Up();
    const Vec3 camPos = camera.GetTransform().Position();

    // Snowfall: flakes in a box that travels with the camera, each falling at its own speed
    // and drifting with the wind; placement is a hash of the flake number and the time, so a
    // frame always looks the same for the same time.
    if (look.snowfall > 0) {
        const Vec3 fwd = camera.GetTransform().Forward();
        const Vec3 centre = camPos + fwd * 14.0f;
        const Vec3 box(44, 24, 44);
        const float now = float(std::fmod(engine::Time::Now(), 10000.0));
        for (int i = 0; i < look.snowfall; ++i) {
            const uint32_t s = uint32_t(i) * 2654435761u + 17u;
            const float speed = 1.2f + 1.3f * Random01(s + 3);
            Vec3 p(Random01(s) * box.x, Random01(s + 1) * box.y, Random01(s + 2) * box.z);
            p.y -= now * speed;
            p.x += now * 0.6f + std::sin(now * 0.9f + float(i)) * 0.4f;
            // Flakes live in the world; the box round the camera's look point wraps them.
            const Vec3 origin = centre - box * 0.5f;
            const Vec3 q = p - origin;
            p = origin + q - box * glm::floor(q / box);
            const float size = 0.05f + 0.07f * Random01(s + 4);
            SpriteQuad(p, camRight * size, camUp * size, {0, 0}, {1, 1}, Vec4(1, 1, 1, 0.85f), 0.0f);
        }
    }

    // Particles: a burst of soft discs thrown out from the emitter, replayed every duration
    // while playing and fading out after a stop. Placement is a hash of the emitter and the
    // particle number, so a frame always looks the same for the same time.
    for (engine::ParticleSystem* p : scene.FindObjectsOfType<engine::ParticleSystem>()) {
        if (!p->IsEnabled()) continue;
        const float duration = std::max(p->duration, 0.05f);
        const float t = p->TimeSincePlay();
        if (!p->IsPlaying() && t > duration) continue;
        const Vec3 origin = p->GetTransform().Position();
        const uint32_t seed = uint32_t(p->GetObject().GetInstanceID()) * 7919u;
        constexpr int kCount = 14;
        for (int i = 0; i < kCount; ++i) {
            const uint32_t s = seed + uint32_t(i) * 131u;
            const float phase = Random01(s) * duration;
            const float age =
                p->IsPlaying() ? std::fmod(t + phase, duration) / duration : (t + phase) / duration;
            if (age >= 1.0f) continue;
            const float yaw = Random01(s + 1) * 6.2831853f;
            const float rise = 0.3f + Random01(s + 2);
            const Vec3 dir = glm::normalize(Vec3(std::cos(yaw), rise, std::sin(yaw)));
            const float speed = 1.0f + 1.5f * Random01(s + 3);
            const Vec3 at =
                origin + dir * speed * age * duration - Vec3(0, 1.5f * age * age * duration, 0);
            const float size = std::max(p->startSize, 0.01f) * (1.0f - 0.6f * age) * 0.5f;
            Vec4 c = p->startColor;
            c.a *= 1.0f - age;
            SpriteQuad(at, camRight * size, camUp * size, {0, 0}, {1, 1}, c, 0.0f);
        }
    }

    // Trails: points laid down as the object moves, dropped after `time` seconds, drawn as a
    // ribbon facing the camera that narrows and fades with age.
    const double now = engine::Time::Now();
    for (auto& [_, trail] : trails_) trail.seen = false;
    for (engine::TrailRenderer* tr : scene.FindObjectsOfType<engine::TrailRenderer>()) {
        Trail& trail = trails_[tr];
        if (trail.objectId != tr->GetObject().GetInstanceID())
            trail = Trail{tr->GetObject().GetInstanceID(), {}, false};
        trail.seen = true;
        const Vec3 pos = tr->GetTransform().Position();
        const float life = std::max(tr->time, 0.01f);
        std::erase_if(trail.points,
                      [&](const TrailPoint& p) { return now - p.time > life || now < p.time; });
        if (tr->IsEnabled() && tr->emitting &&
            (trail.points.empty() || glm::distance(trail.points.back().position, pos) > 0.05f))
            trail.points.push_back({pos, now});
        if (!tr->IsEnabled() || trail.points.empty()) continue;
        std::vector<TrailPoint> pts = trail.points;
        if (tr->emitting) pts.push_back({pos, now});
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vec3 a = pts[i].position, b = pts[i + 1].position;
            const Vec3 seg = b - a;
            if (glm::length(seg) < 1e-4f) continue;
            const Vec3 side0 = glm::normalize(glm::cross(seg, camPos - a));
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

    // World-space labels, facing the camera.
    if (!atlas_) return;
    for (engine::TextMesh* tm : scene.FindObjectsOfType<engine::TextMesh>()) {
        if (!tm->IsEnabled() || tm->text.empty() || tm->color.a <= 0.001f) continue;
        const int px = std::clamp(tm->fontSize, 8, 256);
        const GlyphAtlas::Layout layout = atlas_->LayOut(tm->ResolvedFont(), tm->text, px);
        if (layout.lines.empty()) continue;
        const float s = tm->characterSize / float(px) * tm->GetTransform().LossyScale().y;
        const Vec2 f = engine::AnchorFraction(tm->anchor);
        const Vec3 origin = tm->GetTransform().Position();
        const float top = (1.0f - f.y) * layout.BlockHeight();
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const GlyphAtlas::Line& line = layout.lines[i];
            const float baseline = top - float(i) * layout.lineHeight - layout.ascent;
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

void SceneRenderer::Draw(engine::Scene& scene, const engine::Camera& camera, int width, int height,
                         GLuint fbo) {
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const engine::Transform& camT = camera.GetTransform();
    const Vec3 camPos = camT.Position();
    const Mat4 view = camera.ViewMatrix();
    const Mat4 proj = camera.ProjectionMatrix(float(width) / float(height));
    const Mat4 viewProj = proj * view;

    const engine::Environment* env = engine::Environment::Of(scene);
    const engine::EnvironmentLook& look = env ? *env : kDefaultLook;
    const bool skybox = camera.clearFlags == engine::Camera::ClearFlags::Skybox;
    const Vec3 horizon = Rgb(look.horizon);
    // Without an Environment the fog fades into what the camera clears to.
    const Vec3 fogColor = env ? Rgb(look.fogColor) : skybox ? horizon : Vec3(camera.backgroundColor);
    const float far = std::max(camera.farClipPlane, 10.0f);
    const Vec2 fog(std::min(look.fogStart, far * 0.3f), std::min(look.fogEnd, far * 0.95f));

    const engine::Light* sun = engine::Light::Sun(scene);
    const Vec3 sunDir = sun ? sun->Direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    const Vec3 sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0.9f);
    const float ambient = sun ? sun->ambient : 0.6f;
    const bool shadows = sun && sun->shadows;

    Collect(scene, look);

    // Shadow map: an orthographic view from the sun around where the camera looks.
    Mat4 lightViewProj(1);
    if (shadows) {
        const Vec3 fwd = camT.Forward();
        float reach = fwd.y < -0.05f ? -camPos.y / fwd.y : 30.0f;
        reach = std::clamp(reach, 0.0f, 60.0f);
        const Vec3 target = camPos + fwd * reach;
        const float radius = std::clamp(std::abs(camPos.y) * 2.2f + 8.0f, 20.0f, 80.0f);
        const Vec3 up = std::abs(sunDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAt(target - sunDir * 120.0f, target, up);
        lightViewProj = glm::ortho(-radius, radius, -radius, radius, 1.0f, 260.0f) * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        shadow_.Use();
        glUniformMatrix4fv(shadow_.Uniform("uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        DrawBatches(shadow_, true, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    const Vec4 bg = skybox ? Vec4(horizon, 1) : camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Vec3 toSun = -sunDir;
    if (skybox) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        sky_.Use();
        const Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        const Vec3 zenith = Rgb(look.zenith);
        const Vec3 auroraLow = Rgb(look.auroraLow), auroraHigh = Rgb(look.auroraHigh);
        glUniform3fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(zenith));
        glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
        glUniform1f(sky_.Uniform("uSunGlow"), look.sunGlow);
        glUniform1f(sky_.Uniform("uStars"), look.stars);
        glUniform1f(sky_.Uniform("uAurora"), look.aurora);
        glUniform3fv(sky_.Uniform("uAuroraLow"), 1, glm::value_ptr(auroraLow));
        glUniform3fv(sky_.Uniform("uAuroraHigh"), 1, glm::value_ptr(auroraHigh));
        glUniform1f(sky_.Uniform("uTime"), float(std::fmod(engine::Time::Now(), 1000.0)));
        glUniform3fv(sky_.Uniform("uToSun"), 1, glm::value_ptr(toSun));
        glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(sunColor));
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin parts (sails, tent cloth) show both sides
    mesh_.Use();
    glUniformMatrix4fv(mesh_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(mesh_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(mesh_.Uniform("uCamPos"), 1, glm::value_ptr(camPos));
    glUniform3fv(mesh_.Uniform("uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(mesh_.Uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform1f(mesh_.Uniform("uAmbient"), ambient);
    glUniform1f(mesh_.Uniform("uShadowStrength"),
                sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
    const Vec3 groundBounce = Rgb(look.groundBounce);
    glUniform3fv(mesh_.Uniform("uSkyColor"), 1, glm::value_ptr(skybox ? horizon : fogColor));
    glUniform3fv(mesh_.Uniform("uGroundColor"), 1, glm::value_ptr(groundBounce));
    glUniform3fv(mesh_.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform2fv(mesh_.Uniform("uFog"), 1, glm::value_ptr(fog));
    glUniform1f(mesh_.Uniform("uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(mesh_.Uniform("uShadowTexel"), 1.0f / float(kShadowSize));
    glUniform1i(mesh_.Uniform("uShadow"), 0);
    glUniform1i(mesh_.Uniform("uTex"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glDisable(GL_BLEND);
    DrawBatches(mesh_, false, false);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(mesh_, false, true);

    BuildSprites(scene, camera, look);
    if (!sprites_.empty()) {
        if (atlas_) atlas_->Flush();
        sprite_.Use();
        glUniformMatrix4fv(sprite_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(sprite_.Uniform("uCamPos"), 1, glm::value_ptr(camPos));
        glUniform3fv(sprite_.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
        glUniform2fv(sprite_.Uniform("uFog"), 1, glm::value_ptr(fog));
        glUniform1i(sprite_.Uniform("uGlyphs"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_ ? atlas_->Texture() : white_);
        glBindVertexArray(spriteVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites_.size() * sizeof(SpriteVertex)),
                     sprites_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites_.size()));
        ++stats_.drawCalls;
        glBindVertexArray(0);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace frontend
