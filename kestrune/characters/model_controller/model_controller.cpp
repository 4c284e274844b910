/*
 * Keeps one character model attached to a scene object and restores animator parameters after the
 * model's animator or avatar changes. SaveAnimatorParameters has to run while the old animator is
 * still in place; the model's notices then trigger SetAnimatorParameters, which writes the saved
 * values into the new one. Both work on one map keyed by the hash of the parameter name.
 */
#include "kestrune/characters/model_controller/model_controller.h"

#include <stdexcept>

#include "engine/animation/animator.h"
#include "kestrune/characters/actor/animator_listener_component.h"

namespace Kestrune::Character {

using Engine::AnimatorControllerParameterType;

void ModelController::SetModel(std::shared_ptr<CharacterModel> value) {
    if (!value) throw std::invalid_argument("ModelController.model: a CharacterModel is required, got none");
    // Passing the held model again must not dispose it, so only a different one ends the old
    // model's life.
    if (_model && _model != value) _model->Dispose();
    _model = std::move(value);
    // The model is shared and can outlive this component, so the notices hold a Ref and do nothing
    // once it no longer yields a controller.
    Engine::Ref<ModelController> self(this);
    _model->OnAnimatorChanged = [self] {
        if (ModelController* c = self.Get()) c->OnAnimatorChange();
    };
    _model->OnAvatarInfoChanged = [self] {
        if (ModelController* c = self.Get()) c->OnAvatarChange();
    };
}

void ModelController::SaveAnimatorParameters() {
    // Clearing comes before the animator check: a save without an animator leaves an empty map,
    // not the values of the previous save.
    _animatorParameters.clear();
    Engine::Animator* animator = _model ? _model->Animator() : nullptr;
    if (!animator) return;
    for (int i = 0; i < animator->parameterCount(); ++i) {
        const auto& p = animator->GetParameter(i);
        const int hash = Engine::Animator::StringToHash(p.name);
        switch (p.type) {
            case AnimatorControllerParameterType::Float:
                _animatorParameters[hash] = animator->GetFloat(hash);
                break;
            case AnimatorControllerParameterType::Int:
                _animatorParameters[hash] = animator->GetInteger(hash);
                break;
            case AnimatorControllerParameterType::Bool:
                _animatorParameters[hash] = animator->GetBool(hash);
                break;
            default:
                break;  // triggers are not carried over
        }
    }
}

void ModelController::SetAnimatorParameters() {
    Engine::Animator* animator = _model ? _model->Animator() : nullptr;
    if (!animator) return;
    for (int i = 0; i < animator->parameterCount(); ++i) {
        const auto& p = animator->GetParameter(i);
        const int hash = Engine::Animator::StringToHash(p.name);
        const auto it = _animatorParameters.find(hash);
        if (it == _animatorParameters.end()) continue;
        const ParameterValue& v = it->second;
        // The saved type must match the present one. A parameter saved as Int 3 that is now a
        // Float is skipped and keeps the new animator's value, as does a parameter with no saved
        // entry.
        if (p.type == AnimatorControllerParameterType::Float && std::holds_alternative<float>(v))
            animator->SetFloat(hash, std::get<float>(v));
        else if (p.type == AnimatorControllerParameterType::Int && std::holds_alternative<int>(v))
            animator->SetInteger(hash, std::get<int>(v));
        else if (p.type == AnimatorControllerParameterType::Bool && std::holds_alternative<bool>(v))
            animator->SetBool(hash, std::get<bool>(v));
    }
}

void ModelController::OnAnimatorChange() {
    SetAnimatorParameters();
    AddAnimatorListener();
}

void ModelController::OnAvatarChange() {
    SetAnimatorParameters();
    AddAnimatorListener();
}

void ModelController::AddAnimatorListener() {
    Engine::Animator* animator = _model ? _model->Animator() : nullptr;
    // An animator without parameters gets no listener; otherwise the check below keeps repeated
    // notices from adding a second one.
    if (!animator || animator->parameterCount() == 0) return;
    Engine::GameObject* owner = animator->gameObject();
    if (!owner->GetComponent<AnimatorListener>()) owner->AddComponent<AnimatorListener>();
}

void ModelController::OnDestroy() {
    if (_model) _model->Dispose();
    _model.reset();
}

}  // namespace Kestrune::Character
