// SceneRenderer: draws the 3D part of a scene through one camera: the sky gradient, every
// MeshRenderer and Terrain (flat-shaded, lit by the sun with a shadow map, fogged toward the
// horizon), then particles, trail ribbons and world-space text. Repeated meshes with the same
// material are drawn instanced, one draw call per mesh and material.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "frontend/GlyphAtlas.h"
#include "frontend/ShaderProgram.h"
#include "frontend/TextureCache.h"

namespace engine {
class Scene;
class Camera;
class Light;
class Transform;
class Terrain;
class TrailRenderer;
struct EnvironmentLook;
}  // namespace engine

namespace frontend {

class SceneRenderer {
  public:
    /// What the last Draw did.
    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int triangles = 0;
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shaders and the shadow map. Needs a current context; false with `error`.
    bool Init(ShaderProgram::Target target, GlyphAtlas* atlas, std::string& error);
    /// Draws `scene` from `camera` into framebuffer `fbo` (0 = the window) of `width` x `height`
    /// pixels, clearing it first as the camera says (sky gradient or solid colour).
    void Draw(engine::Scene& scene, const engine::Camera& camera, int width, int height,
              GLuint fbo);
    const Stats& LastStats() const { return stats_; }

  private:
    struct GpuMesh {
        std::weak_ptr<const engine::Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Instance {
        engine::Mat4 model;
        engine::Vec4 color;
        engine::Vec4 params;  // x: receives shadows, y: emission
    };
    struct Batch {
        std::shared_ptr<const engine::Mesh> mesh;
        GLuint texture = 0;
        bool transparent = false;
        std::vector<Instance> instances;
        std::vector<Instance> casters;
    };
    struct TerrainMesh {
        std::shared_ptr<engine::Mesh> mesh;
        size_t signature = 0;
        bool seen = false;
    };
    struct TrailPoint {
        engine::Vec3 position;
        double time;
    };
    struct Trail {
        int objectId = 0;
        std::vector<TrailPoint> points;
        bool seen = false;
    };
    struct SpriteVertex {
        float x, y, z, u, v, r, g, b, a, mode;
    };

    /// What one Draw works from: the camera's place and matrices, the level's look (its
    /// Environment or a clear winter day), the fog, and the sun (or a default light).
    struct FrameSetup {
        engine::Vec3 camPos{0};
        engine::Mat4 viewProj{1};
        const engine::EnvironmentLook* look = nullptr;
        bool skybox = false;
        engine::Vec3 horizon{0};
        engine::Vec3 fogColor{0};
        engine::Vec2 fog{0};  // start, end
        const engine::Light* sun = nullptr;
        engine::Vec3 sunDir{0};
        engine::Vec3 sunColor{0};
        float ambient = 0;
        bool shadows = false;
    };

    /// The sun's view and projection for the shadow map, fitted round where the camera looks.
    static engine::Mat4 ShadowFit(engine::Vec3 camPos, engine::Vec3 camForward,
                                  engine::Vec3 sunDir);
    FrameSetup Setup(engine::Scene& scene, const engine::Camera& camera, int width,
                     int height) const;
    /// Draws the shadow casters into the shadow map; the light's matrix (identity without).
    engine::Mat4 ShadowPass(const engine::Camera& camera, const FrameSetup& f);
    void DrawSky(const FrameSetup& f);
    /// The opaque batches, then the see-through ones blended.
    void DrawMeshes(const FrameSetup& f, const engine::Mat4& lightViewProj);
    void DrawSprites(const FrameSetup& f);
    GpuMesh& Upload(const std::shared_ptr<const engine::Mesh>& mesh);
    std::shared_ptr<const engine::Mesh> TerrainMeshFor(const engine::Terrain& terrain,
                                                       const engine::EnvironmentLook& look);
    void Collect(engine::Scene& scene, const engine::EnvironmentLook& look);
    void DrawBatches(ShaderProgram& program, bool shadowPass, bool transparent);
    void BuildSprites(engine::Scene& scene, const engine::Camera& camera,
                      const engine::EnvironmentLook& look);
    void AddSnowfall(const engine::Transform& camera, int flakes);
    void AddParticles(engine::Scene& scene, const engine::Transform& camera);
    void AddTrails(engine::Scene& scene, engine::Vec3 camPos);
    void AddWorldText(engine::Scene& scene, const engine::Transform& camera);
    void SpriteQuad(engine::Vec3 centre, engine::Vec3 right, engine::Vec3 up, engine::Vec2 uv0,
                    engine::Vec2 uv1, engine::Vec4 color, float mode);

    ShaderProgram mesh_, shadow_, sky_, sprite_;
    GlyphAtlas* atlas_ = nullptr;
    GLuint instanceVbo_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLuint spriteVao_ = 0, spriteVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    GLuint white_ = 0;
    static constexpr int kShadowSize = 1024;
    std::unordered_map<const engine::Mesh*, GpuMesh> gpuMeshes_;
    TextureCache textures_{TextureCache::Edges::Repeat, "Material texture not drawn"};
    std::unordered_map<const engine::Terrain*, TerrainMesh> terrains_;
    std::unordered_map<const engine::TrailRenderer*, Trail> trails_;
    // One batch per mesh, texture and pass: see-through instances of a mesh draw after the
    // opaque ones, blended, whatever else shares the mesh.
    std::map<std::tuple<const engine::Mesh*, GLuint, bool>, Batch> batches_;
    std::vector<SpriteVertex> sprites_;
    Stats stats_;
};

}  // namespace frontend
