#pragma once
// ModelController: ties one CharacterModel to its scene object. It owns the model (a new model,
// or the object's destruction, disposes the held one) and carries the animator's parameter
// values across a change of animator controller or avatar. Main thread.
#include <memory>
#include <unordered_map>
#include <variant>

#include "engine/core/component.h"
#include "kestrune/characters/appearance/character_model.h"

namespace Kestrune::Character {

class ModelController final : public Engine::Behaviour {
public:
    using ParameterValue = std::variant<float, int, bool>;

    const std::shared_ptr<CharacterModel>& model() const { return _model; }
    // Disposes the held model (unless it is this one) and takes `value`, setting its animator and
    // avatar notices. Throws std::invalid_argument for none.
    void SetModel(std::shared_ptr<CharacterModel> value);

    void SaveAnimatorParameters();
    void SetAnimatorParameters();
    const std::unordered_map<int, ParameterValue>& animatorParameters() const { return _animatorParameters; }

    void OnDestroy() override;

private:
    void OnAnimatorChange();
    void OnAvatarChange();
    void AddAnimatorListener();

    std::shared_ptr<CharacterModel> _model;
    std::unordered_map<int, ParameterValue> _animatorParameters;
};

}  // namespace Kestrune::Character
