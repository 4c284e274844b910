/*
 * Reads a rig template's layer from its camera object on demand.
 */
#include "kestrune/ui/settings/render_texture_config.h"

namespace Kestrune::UI {

int RenderTextureConfig::Layer() const {
    const Engine::GameObject* go = CameraObject.Get();
    return go ? go->layer() : 0;
}

}  // namespace Kestrune::UI
