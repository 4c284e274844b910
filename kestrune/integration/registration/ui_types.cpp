/*
 * Registers the UI audio player's types and both sets of UI script bindings in one call; the asset
 * loader registry is accepted but not used.
 */
#include "engine/types/type_registry.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/ui/audio_player/ui_audio_player.h"
#include "kestrune/ui/bindings/ui_bindings.h"
#include "kestrune/ui/bindings/ui_lists_bindings.h"

namespace Kestrune {

void RegisterUiApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    UI::RegisterUiAudioPlayerTypes(types);
    UI::RegisterUiScriptBindings(types);
    UI::RegisterUiListsScriptBindings(types);
}

}  // namespace Kestrune
