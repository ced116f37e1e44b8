// Camera: a perspective view of the scene (vertical field of view in degrees, looking along
// its object's +z). Owns the projections between world and screen: screen points are pixels
// with the origin at the bottom left, plus the depth along the camera's forward axis. The main
// camera is the first enabled camera on a shown object tagged "MainCamera".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Assets.h"

namespace engine {

class Scene;

class Camera : public Component {
  public:
    /// The tag that makes a camera the main one.
    static constexpr const char* kMainCameraTag = "MainCamera";

    enum class ClearFlags { Skybox, SolidColor };

    /// A half line from `origin` along the unit vector `direction`.
    struct Ray {
        Vec3 origin{0};
        Vec3 direction{0, 0, 1};
    };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Render into this picture instead of the screen (its size then is the pixel size).
    AssetRef<RenderTarget> targetTexture;

    template <class B>
    static void Reflect(B& b) {
        b.Field("fieldOfView", &Camera::fieldOfView);
        b.Field("nearClipPlane", &Camera::nearClipPlane);
        b.Field("farClipPlane", &Camera::farClipPlane);
        b.Field("clearFlags", &Camera::clearFlags);
        b.Field("backgroundColor", &Camera::backgroundColor);
        b.Field("targetTexture", &Camera::targetTexture);
    }

    /// The main camera of the active scene, or nullptr. Walks the scene: look it up once.
    static Camera* Main();
    /// The main camera of `scene`, or nullptr.
    static Camera* Main(const Scene& scene);

    /// Pixel size of what the camera draws into: the target texture, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    /// (x, y) in pixels, origin bottom left; z = distance in front of the camera along its
    /// forward axis (negative behind it, where x and y come out mirrored).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at screen pixel (x, y) and depth z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The ray from the near plane through screen pixel (x, y).
    Ray ScreenPointToRay(Vec2 screen) const;

    /// World to eye space in OpenGL's convention (x right, y up, looking down -z); the z flip
    /// turns the engine's left-handed world into the right-handed eye space.
    Mat4 ViewMatrix() const;
    /// OpenGL perspective projection (clip depth -1..1) for `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;

  private:
    Vec2 TanHalf() const;  // tangents of the half angles, horizontal and vertical
};

}  // namespace engine

FM_ENUM(engine::Camera::ClearFlags, {"Skybox", 0}, {"SolidColor", 1});
