#pragma once
// AutoRotationWithDrag: while Auto is set, turns its object every frame in world space about
// the camera transform's up axis (by -Direction.x) and then its right axis (by Direction.y), at
// AngleVelocity degrees per second. Auto turns off once either transform is gone.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"

namespace Kestrune::WBN {

class AutoRotationWithDrag : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> CameraTransform;
    bool Auto = true;
    float AngleVelocity = 360;
    Engine::Vector2 Direction{0, 0};

    void Awake() override;
    void Update() override;
    // One frame's turn over `deltaTime` seconds.
    void Turn(float deltaTime);

private:
    Engine::Ref<Engine::Transform> m_transform;
};

}  // namespace Kestrune::WBN
