/*
 * Moves the listener's transform each LateUpdate to follow its targets, unless a glide sequence in
 * _seq is moving it instead. A non-null _seq is the switch between the two.
 */
#include "kestrune/audio/listener/audio_listener_controller.h"

#include "engine/tween/tween_runner.h"
#include "engine/render/camera.h"

namespace Kestrune {

// Both targets start as the main camera's transform, or null when there is no main camera;
// LateUpdate then does nothing until both are set.
void AudioListenerController::Awake() {
    listener_ = GetComponent<Engine::AudioListener>();
    Engine::Camera* mainCamera = Engine::Camera::main();
    Engine::Transform* camera = mainCamera ? mainCamera->transform() : nullptr;
    _positionTarget = camera;
    _rotationTarget = camera;
}

void AudioListenerController::SetPositionTarget(Engine::Transform* target, bool isTransiiton, float trasitionTime) {
    if (isTransiiton && target && target != _positionTarget.Get()) {
        ClearSeq();
        Engine::SequencePtr seq = Engine::Tweens::NewSequence();
        // The end point is read once, so a target that moves during the glide is caught up with
        // when following resumes.
        seq->Append(std::make_shared<Engine::Tweener<Engine::Vector3>>(
            [t = transform()] { return t->position(); }, [t = transform()](Engine::Vector3 p) { t->SetPosition(p); },
            target->position(), trasitionTime));
        // Clearing _seq at the end of the first pass hands control back to LateUpdate and kills
        // the sequence, whose loop count of -1 would otherwise repeat it.
        seq->AppendCallback([this] { ClearSeq(); });
        seq->SetLoops(-1);
        seq->SetLink(gameObject());
        _seq = std::move(seq);
    }
    _positionTarget = target;
}

void AudioListenerController::ClearSeq() {
    if (_seq) std::exchange(_seq, nullptr)->Kill();
}

void AudioListenerController::LateUpdate() {
    if (_seq) return;
    Engine::Transform* position = _positionTarget.Get();
    Engine::Transform* rotation = _rotationTarget.Get();
    if (!position || !rotation) return;
    transform()->SetPositionAndRotation(position->position(),
                                        Engine::Quaternion::LookRotation(rotation->forward(), Engine::Vector3::up));
}

}  // namespace Kestrune
