/*
 * Copies one preset of the loaded GradientSetting into the UIGradient on the same object. The
 * option number picks an entry of _gradientAssetIndices, and that entry is the preset's position
 * in the asset. The lookups come before the first setter, so a failed one leaves the effect
 * unchanged.
 */
#include "kestrune/rendering/gradient/gradient_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/log/debug.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"

namespace Kestrune::Gradient {

void GradientController::Awake() {
    gradient();
}

UIGradient* GradientController::gradient() {
    if (!_gradient) _gradient = gameObject()->GetComponent<UIGradient>();
    return _gradient.Get();
}

void GradientController::SwitchGradient(int index) {
    if (index < 0 || index >= static_cast<int>(_gradientAssetIndices.size())) return;
    // With _gradientAssetIndices {4, 2}, option 1 gives preset 2.
    const int preset = _gradientAssetIndices[static_cast<size_t>(index)];
    const GradientSetting* setting = GradientSetting::Loaded();
    if (!setting) {
        Engine::Debug::LogWarning("GradientController.SwitchGradient: GradientSetting is not loaded");
        return;
    }
    // Checked apart from the option, because the asset's list has its own length.
    if (preset < 0 || preset >= static_cast<int>(setting->gradientDatas().size())) return;
    // Asked for again here, so an effect added after Awake is still found.
    UIGradient* effect = gradient();
    if (!effect) {
        Engine::Debug::LogWarning("GradientController.SwitchGradient: no gradient effect on \"" +
                                  gameObject()->name() + "\"");
        return;
    }
    const GradientData& data = setting->gradientDatas()[static_cast<size_t>(preset)];
    effect->SetDirection(data.type());
    effect->SetBlendMode(data.blendMode());
    effect->SetModifyVertices(data.modifyVertices());
    effect->SetOffset(data.offset());
    effect->SetZoom(data.zoom());
    effect->SetColors(data.gradient());
}

}  // namespace Kestrune::Gradient
