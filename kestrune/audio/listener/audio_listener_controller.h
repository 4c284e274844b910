#pragma once
// AudioListenerController: carries the scene's audio listener. After every frame it takes the
// position target's position and looks along the rotation target's forward direction; it can
// glide to a new position target, and does not follow while gliding.
#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/tween/sequence.h"

namespace Kestrune {

class AudioListenerController final : public Engine::Behaviour {
public:
    // With `isTransiiton` and a target other than the present one, glides to the target's
    // present position over `trasitionTime` seconds (a glide already running is ended first).
    // The target becomes the position target in every case.
    void SetPositionTarget(Engine::Transform* target, bool isTransiiton, float trasitionTime);
    void SetRotationTarget(Engine::Transform* target) { _rotationTarget = target; }
    // Ends the running glide (killed, not completed).
    void ClearSeq();

    Engine::Transform* positionTarget() const { return _positionTarget.Get(); }
    Engine::Transform* rotationTarget() const { return _rotationTarget.Get(); }
    bool isTransitioning() const { return _seq != nullptr; }
    Engine::AudioListener* listener() const { return listener_.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override { ClearSeq(); }

private:
    Engine::Ref<Engine::Transform> _positionTarget;
    Engine::Ref<Engine::Transform> _rotationTarget;
    Engine::Ref<Engine::AudioListener> listener_;
    Engine::SequencePtr _seq;
};

}  // namespace Kestrune
