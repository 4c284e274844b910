/*
 * Switches a raw image between a named texture and a live render texture, both obtained through
 * KesUI. The widget keeps the rig from SetRenderTexture, and each adjustment goes through Rig,
 * which first checks that the rig still renders into the shown texture. Releasing, or asking for a
 * new render texture, drops the old rig.
 */
#include "kestrune/ui/textures/ui_raw_image.h"

#include <stdexcept>

#include "kestrune/ui/root/kes_ui.h"

namespace Kestrune::UI {

void UIRawImage::SetTexture(const std::string& name, TextureCallback callback) {
    if (const Engine::Texture* shown = texture.Get(); shown && shown->name() == name) return;
    // A render texture goes back to its manager first: the widget shows one texture at a time.
    if (HasRig()) ReleaseTexture();
    KesUI::SetTexture(this, name, std::move(callback));
}

void UIRawImage::ReleaseTexture() {
    KesUI::ReleaseTexture(this);
    _renderController = nullptr;
}

std::shared_ptr<IRenderController> UIRawImage::SetRenderTexture(Engine::GameObject* object, bool background,
                                                                int width, int height,
                                                                const std::string& configName) {
    // Dropped before the request, so a call that throws leaves no old rig behind.
    _renderController = nullptr;
    _renderController = KesUI::SetRenderTexture(this, object, background, width, height, configName);
    return _renderController;
}

bool UIRawImage::HasRig() const {
    // Holding a rig is not enough: its texture must be the very object shown, so a rig whose
    // texture was replaced on the widget is refused.
    return _renderController && texture && _renderController->Texture() == texture.Get();
}

IRenderController& UIRawImage::Rig(const char* member) {
    if (!HasRig())
        throw std::logic_error(std::string("UIRawImage.") + member +
                               ": the widget shows no render texture (call SetRenderTexture first)");
    return *_renderController;
}

void UIRawImage::SetRenderGroupPosition(Engine::Vector3 position) {
    Engine::Transform* group = Rig("SetRenderGroupPosition").GroupRoot();
    if (!group) throw std::logic_error("UIRawImage.SetRenderGroupPosition: the rig has no group");
    group->SetLocalPosition(position);
}

}  // namespace Kestrune::UI
