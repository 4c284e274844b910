/*
 * Makes the flip-book manager and component known to the type registry, after the texture types.
 * The manager has no registered fields; the component exposes its texture names and interval,
 * which its OnEnable hands to the manager.
 */
#include "kestrune/ui/flipbook/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"
#include "kestrune/ui/textures/register_types.h"

namespace Kestrune::UI {

void RegisterUiFlipbookTypes(Engine::TypeRegistry& r) {
    RegisterUiTexturesTypes(r);
    r.Register<UIRawImageAutoSetTextureManager, Engine::Behaviour>(
        "Kestrune.UI.UIRawImageAutoSetTextureManager");
    r.Register<UIRawImageAutoSetTexture, Engine::Behaviour>("Kestrune.UI.UIRawImageAutoSetTexture")
        .Field("textureNames", &UIRawImageAutoSetTexture::textureNames)
        .Field("interval", &UIRawImageAutoSetTexture::interval);
}

}  // namespace Kestrune::UI
