/*
 * Installs the factories KesUI uses for its texture managers, then registers the flipbook, lock
 * target, texture binding and name plate types. The asset loader registry is accepted but not
 * used.
 */
#include <memory>

#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/ui/flipbook/register_types.h"
#include "kestrune/ui/lock_target/register_types.h"
#include "kestrune/ui/name_plates/register_types.h"
#include "kestrune/ui/render_textures/render_texture_manager.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/texture_bindings/texture_bindings.h"
#include "kestrune/ui/texture_manager/texture_manager.h"

namespace Kestrune {

void RegisterUiTexturesApplicationTypes(Engine::TypeRegistry& registry, Engine::AssetLoaderRegistry&) {
    // Factories are handed over because a RenderTextureManager needs a root Transform, known only
    // when its factory is called.
    UI::KesUI::InstallTextureServices({
        .textureManager = [] { return std::make_unique<UI::TextureManager>(); },
        .renderTextureManager =
            [](Engine::Transform& root) { return std::make_unique<UI::RenderTextureManager>(root); },
    });
    UI::RegisterUiFlipbookTypes(registry);
    UI::RegisterUiLockTargetTypes(registry);
    UI::RegisterUiTextureScriptBindings(registry);
    HUD::RegisterUiNamePlatesTypes(registry);
}

}  // namespace Kestrune
