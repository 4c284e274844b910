/*
 * Derives a camera's target size, aspect and matrices from its public settings on each call, with
 * nothing cached. The size feeds the aspect, which feeds the projection, so changing the target
 * texture changes the projection too.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"

namespace Engine {

int Camera::pixelWidth() const {
    if (RenderTexture* t = targetTexture.Get()) return t->width();
    return Screen::width();
}

int Camera::pixelHeight() const {
    if (RenderTexture* t = targetTexture.Get()) return t->height();
    return Screen::height();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    // A target of zero height gives 1, avoiding a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The view space is right-handed: flip z so the camera looks down -z.
    Matrix4x4 flip = Matrix4x4::Scale(Vector3(1, 1, -1));
    return flip * transform()->worldToLocalMatrix();
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 m = Matrix4x4::zero;
    const float n = nearClipPlane, f = farClipPlane;
    if (orthographic) {
        // orthographicSize is half the view height: with size 5 and aspect 2, x = 10 and y = 5
        // land on the clip edge at 1.
        const float h = orthographicSize, w = orthographicSize * aspect();
        m.m00 = 1.0f / w;
        m.m11 = 1.0f / h;
        m.m22 = -2.0f / (f - n);
        m.m23 = -(f + n) / (f - n);
        m.m33 = 1.0f;
        return m;
    }
    // Cotangent of half the vertical angle: 60 degrees gives about 1.732.
    const float t = 1.0f / std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    m.m00 = t / aspect();
    m.m11 = t;
    m.m22 = -(f + n) / (f - n);
    m.m23 = -2.0f * f * n / (f - n);
    // Makes clip w equal to -z, so after the divide a point at z = -n lands at depth -1 and one at
    // z = -f at 1.
    m.m32 = -1.0f;
    return m;
}

Camera* Camera::main() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    std::vector<Camera*> cameras;
    runtime->scenes().FindObjectsByType<Camera>(cameras);
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace Engine
