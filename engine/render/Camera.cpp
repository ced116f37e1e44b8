/*
 * Finds the scene's main camera and converts between world, screen and clip space. TanHalf gives
 * the half width and height of the view at depth 1, and the two point conversions use it in
 * opposite directions, so one undoes the other. Both depend on the current pixel size, so results
 * change with the target texture or the screen. Position and rotation come from the object's
 * transform; its scale plays no part.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/RegisterComponent.h"
#include "engine/render/Screen.h"

namespace engine {

FM_REGISTER_COMPONENT(Camera);

Camera* Camera::Main() {
    const Scene* scene = SceneManager::ActiveScene();
    return scene ? Main(*scene) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : scene.AllOfType<Camera>())
        if (c->GetObject().ActiveInHierarchy() && c->IsEnabled() &&
            c->GetObject().tag == kMainCameraTag)
            return c;
    return nullptr;
}

int Camera::PixelWidth() const {
    return targetTexture.data && targetTexture->width > 0 ? targetTexture->width : Screen::Width();
}

int Camera::PixelHeight() const {
    return targetTexture.data && targetTexture->height > 0 ? targetTexture->height
                                                           : Screen::Height();
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Vec2 Camera::TanHalf() const {
    const float v = std::tan(0.5f * fieldOfView * kDeg2Rad);
    return {v * Aspect(), v};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    float depth = local.z;
    // On the camera plane the point has no screen position; keep it finite, far off to its side.
    const float d = std::abs(depth) < 1e-6f ? std::copysign(1e-6f, depth) : depth;
    // With a 60 degree field of view TanHalf().y is about 0.577, so a point 10 ahead and 5.77 up
    // gets ndc.y = 1, the top edge.
    const Vec2 ndc = Vec2(local) / (d * TanHalf());
    const Vec2 px = (ndc * 0.5f + 0.5f) * Vec2(PixelWidth(), PixelHeight());
    // Returns the real depth, not the clamped d, so a point on the camera plane reports its own z.
    return {px, depth};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Transform& t = GetTransform();
    const Vec2 ndc = Vec2(screen) / Vec2(PixelWidth(), PixelHeight()) * 2.0f - 1.0f;
    const Vec3 local(ndc * TanHalf() * screen.z, screen.z);
    return t.Position() + t.Rotation() * local;
}

Camera::Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // Needs nearClipPlane above 0: at 0 this point is the camera's own position, leaving no
    // direction to normalise.
    const Vec3 onNear = ScreenToWorldPoint(Vec3(screen, nearClipPlane));
    return {onNear, glm::normalize(onNear - GetTransform().Position())};
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 toLocal =
        glm::mat4_cast(glm::inverse(t.Rotation())) * glm::translate(Mat4(1), -t.Position());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * toLocal;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Takes the caller's aspect; pixels match WorldToScreenPoint only when it equals Aspect().
    return glm::perspectiveRH_NO(fieldOfView * kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

}  // namespace engine
