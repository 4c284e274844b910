/*
 * Registers the render binder types, makes textures and render textures known to scripts, and adds
 * BlitRenderTexture to LuaHelper. It also moves the features' enums into script tables named by
 * the part of the full name before the last dot, which keeps the three called Target apart.
 */
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/rendering/binders/register_types.h"
#include "kestrune/rendering/features/channel_mixer_feature.h"
#include "kestrune/rendering/features/custom_pass.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/uber_post_feature.h"

namespace Kestrune {

void RegisterRenderApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    RegisterRenderBinderTypes(types);
    // Textures reach scripts as what they are, so a render texture can be handed back.
    Engine::Script::Bind<Engine::Texture>{types};
    // Binds the type through a temporary and adds no members. Parentheses in place of the braces
    // would turn this into a declaration of a variable named `types`.
    Engine::Script::Bind<Engine::RenderTexture>{types};
    // The features' enums live under their full names (several are called Target).
    for (Engine::TypeInfo* info :
         {&types.Get<RenderObjectType>(), &types.Get<ShaderPropertyType>(), &types.Get<PassRenderSettings::Target>(),
          &types.Get<UberPostSettings::Target>(), &types.Get<ChannelMixerSettings::Target>()})
        info->script.table = info->fullName.substr(0, info->fullName.rfind('.'));
    // LuaHelper's main set has to be bound by now, because binding the class here gives it a
    // holding.
    Engine::Script::Bind<LuaHelper>(types, Engine::ScriptHolding::StaticOnly)
        .Static("BlitRenderTexture",
                [](Engine::Texture* source, Engine::RenderTexture* dest, Engine::Material* mat, int pass) {
                    LuaHelper::BlitRenderTexture(source, dest, mat, pass);
                });
}

}  // namespace Kestrune
