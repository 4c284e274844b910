/*
 * Fills the type registry and the asset loader registry in one pass, in layers that build on each
 * other. Engine types and loaders come first, then the game's own types, then the script bindings
 * that expose them, and last the subsystem functions, which register further types and bindings of
 * their own. The order carries meaning: bindings look types up in the same registry, and later
 * steps extend classes bound by earlier ones. Some registrations are reached twice on this path,
 * for example the UI text types and the instancing types, so they have to accept a repeat call.
 */
#include "kestrune/integration/registration/application_types.h"

#include "engine/audio/audio_loaders.h"
#include "engine/audio/register_types.h"
#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/particles/register_types.h"
#include "engine/physics/bindings/physics_bindings.h"
#include "engine/physics/collision/register_types.h"
#include "engine/render/mesh_material_loaders.h"
#include "engine/render/register_types.h"
#include "engine/render/texture_loader.h"
#include "engine/script/script_math.h"
#include "engine/script_bindings/engine_script_bindings.h"
#include "engine/tween/register_types.h"
#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "engine/video/video_player.h"
#include "kestrune/audio/bindings/audio_bindings.h"
#include "kestrune/audio/listener/register_types.h"
#include "kestrune/audio/service/register_types.h"
#include "kestrune/audio/settings/register_types.h"
#include "kestrune/characters/bindings/characters_bindings.h"
#include "kestrune/characters/culling_settings/register_types.h"
#include "kestrune/characters/grow_npc/register_types.h"
#include "kestrune/characters/navigation_mover/register_types.h"
#include "kestrune/characters/path_nodes/register_types.h"
#include "kestrune/characters/scene_objects/register_types.h"
#include "kestrune/characters/scene_viewer/register_types.h"
#include "kestrune/characters/settings/register_types.h"
#include "kestrune/cinematics/settings/register_types.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/device/register_types.h"
#include "kestrune/core/log/register_types.h"
#include "kestrune/effects/bindings/effect_bindings.h"
#include "kestrune/effects/controller/register_types.h"
#include "kestrune/effects/service/register_types.h"
#include "kestrune/effects/settings/register_types.h"
#include "kestrune/integration/debug/debug_bindings.h"
#include "kestrune/integration/debug/register_types.h"
#include "kestrune/integration/luahelper/luahelper_bindings.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/integration/startup/register_types.h"
#include "kestrune/network/bindings/byte_buffer_bindings.h"
#include "kestrune/network/connect/connect_bindings.h"
#include "kestrune/network/connect/connect_helper.h"
#include "kestrune/network/http_bindings/http_bindings.h"
#include "kestrune/rendering/bindings/rendering_bindings.h"
#include "kestrune/rendering/bloom/register_types.h"
#include "kestrune/rendering/gradient_settings/register_types.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "kestrune/rendering/settings/register_types.h"
#include "kestrune/resources/bindings/resource_bindings.h"
#include "kestrune/resources/facade/register_types.h"
#include "kestrune/resources/loading/addressable/register_types.h"
#include "kestrune/resources/loading/legacy/register_types.h"
#include "kestrune/resources/packages/register_types.h"
#include "kestrune/resources/patcher/register_types.h"
#include "kestrune/resources/pool/register_types.h"
#include "kestrune/resources/settings/register_types.h"
#include "kestrune/resources/versioncheck/register_types.h"
#include "kestrune/ui/bindings/ui_bindings.h"
#include "kestrune/ui/events/register_types.h"
#include "kestrune/ui/hud_settings/register_types.h"
#include "kestrune/ui/panels/register_types.h"
#include "kestrune/ui/root/register_types.h"
#include "kestrune/ui/settings/register_types.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/textures/register_types.h"
#include "kestrune/ui/widgets/register_types.h"

namespace Kestrune {

void RegisterApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry& loaders) {
    Engine::RegisterCoreTypes(types);
    Engine::RegisterContentTypes(types);
    // Loaders go into their own registry. These four calls are the ones here that use it directly;
    // the subsystem functions at the end receive it too, and the character actor one adds the
    // animation loaders.
    Engine::RegisterContentLoaders(loaders);
    Engine::RegisterTextureLoader(loaders);
    Engine::RegisterMeshAndMaterialLoaders(loaders);
    Engine::RegisterAudioLoaders(loaders);
    Engine::RegisterAudioTypes(types);
    Engine::RegisterParticleTypes(types);
    Engine::RegisterRenderTypes(types);
    Engine::RegisterTweenTypes(types);
    Engine::RegisterUiTypes(types);
    Engine::RegisterVideoTypes(types);
    Engine::RegisterPhysicsTypes(types);
    // Closes the engine part with the math types for scripts, ahead of the game types and bindings
    // that may use them in their signatures.
    Engine::Script::RegisterScriptMathTypes(types);

    // The game's types, grouped by subsystem. Having them in place before the script bindings
    // further down means a binding can refer to a type of another subsystem, whichever of the two
    // subsystems is listed first.
    RegisterCoreBaseTypes(types);
    Log::RegisterCoreLogTypes(types);
    RegisterCoreDeviceTypes(types);
    RegisterCoreDebugTypes(types);
    Resource::RegisterSettingsTypes(types);
    Resource::RegisterPackagesTypes(types);
    Resource::RegisterFacadeTypes(types);
    Resource::RegisterLoadingTypes(types);
    Resource::RegisterLegacyLoaderTypes(types);
    Resource::RegisterVersionCheckTypes(types);
    Resource::RegisterPatcherTypes(types);
    Resource::Pool::RegisterPoolTypes(types);
    Audio::RegisterAudioSettingsTypes(types);
    Audio::RegisterAudioServiceTypes(types);
    RegisterAudioListenerTypes(types);
    UI::RegisterUiSettingsTypes(types);
    UI::RegisterUiRootTypes(types);
    // Called again by RegisterUiTextApplicationTypes, which wants these types in place before it
    // binds UIText.
    UI::RegisterUiTextTypes(types);
    UI::RegisterUiTexturesTypes(types);
    UI::RegisterUiWidgetsTypes(types);
    UI::RegisterUiEventsTypes(types);
    UI::RegisterUiPanelsTypes(types);
    RegisterRenderingSettingsTypes(types);
    // Called again by RegisterRenderInstancingApplicationTypes, whose BindInstancing looks up the
    // renderer manager's type.
    InstancedRendering::RegisterInstancingTypes(types);
    RegisterBloomTypes(types);
    RegisterConnectHelperTypes(types);
    Character::RegisterCharacterSettingsTypes(types);
    // Only the culling settings are registered here; the culling script bindings follow with the
    // character queries near the end.
    Culling::RegisterCullingSettingsTypes(types);
    Navigation::RegisterNavigationMoverTypes(types);
    RegisterPathNodeTypes(types);
    GrowNpc::RegisterGrowNpcTypes(types);
    RegisterSceneObjectTypes(types);
    RegisterSceneViewerTypes(types);
    Effect::RegisterEffectSettingsTypes(types);
    Effect::RegisterEffectControllerTypes(types);
    Effect::RegisterEffectServiceTypes(types);
    Timeline::RegisterTimelineSettingsTypes(types);
    HUD::RegisterHudSettingsTypes(types);
    Gradient::RegisterGradientSettingsTypes(types);
    RegisterStartupTypes(types);

    // What the scripts see.
    Engine::RegisterEngineScriptBindings(types);
    Engine::RegisterPhysicsScriptBindings(types);
    Bindings::RegisterCoreScriptBindings(types);
    // Calls RegisterEngineScriptBindings once more, so that one runs twice for this registry. The
    // place before the subsystem functions matters: the character actor, appearance and render
    // ones add members to LuaHelper, and its main set is bound only while the class has no
    // holding.
    RegisterLuaHelperScriptBindings(types);
    Resource::RegisterResourcesScriptBindings(types);
    Audio::RegisterAudioScriptBindings(types);
    Effect::RegisterEffectScriptBindings(types);
    UI::RegisterUiScriptBindings(types);
    Network::RegisterByteBufferScriptBindings(types);
    Network::RegisterConnectScriptBindings(types);
    Network::Http::RegisterHttpScriptBindings(types);
    RegisterRenderingScriptBindings(types);
    RegisterCharactersScriptBindings(types);
    RegisterDebugScriptBindings(types);

    // The subsystem functions share one signature with both registries, whether or not they have
    // loaders to add. This one registers the animation types and loaders, then extends LuaHelper
    // with GetAnimationNames.
    RegisterCharacterActorApplicationTypes(types, loaders);
    RegisterCharacterQueriesApplicationTypes(types, loaders);
    RegisterUiApplicationTypes(types, loaders);
    RegisterUiTextApplicationTypes(types, loaders);
    // Sets the script tables of the render features' enums and adds BlitRenderTexture to
    // LuaHelper, so it relies on the LuaHelper binding above.
    RegisterRenderApplicationTypes(types, loaders);
    // Registers the animation types a second time after the character actor step, so it does not
    // depend on that step having run.
    RegisterCharacterAppearanceApplicationTypes(types, loaders);
    RegisterUiTexturesApplicationTypes(types, loaders);
    RegisterRenderInstancingApplicationTypes(types, loaders);
    // Besides types and bindings, this installs the tree shadow handler in SettingSystem through a
    // static call, so its effect is not confined to the registries passed in.
    RegisterRenderSettingsApplicationTypes(types, loaders);
}

}  // namespace Kestrune
