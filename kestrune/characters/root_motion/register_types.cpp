/*
 * Makes the root motion types known to the type registry and exposes the threshold lookup to
 * scripts. The script step runs the type step first, so calling it alone is enough. The script
 * functions are thin adapters that convert their arguments and forward to the static methods of
 * KesRootMotion.
 */
#include "kestrune/characters/root_motion/register_types.h"

#include <memory>

#include "engine/content/settings_asset.h"
#include "engine/core/core_types.h"
#include "engine/script/bind.h"
#include "engine/script/lua_ref.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/root_motion/kes_root_motion.h"
#include "kestrune/characters/root_motion/rootmotioin_listener.h"

namespace Kestrune {

void RegisterRootMotionTypes(Engine::TypeRegistry& r) {
    Engine::RegisterCoreTypes(r);
    // Another registrar may already have added this shared base, so it is registered only when
    // absent.
    if (!r.Of<Engine::SettingsAsset>())
        r.Register<Engine::SettingsAsset, Engine::Object>("Engine.SettingsAsset");
    // Comes before the container, whose _curveInfos field is a vector of this type.
    r.Register<CurveInfo>("Kestrune.Character.CurveInfo")
        .Field("_name", &CurveInfo::_name)
        .Field("_isBattle", &CurveInfo::_isBattle)
        .Field("_times", &CurveInfo::_times)
        .Field("_values", &CurveInfo::_values);
    r.Register<RootMotionCurveContainer, Engine::SettingsAsset>("Kestrune.Character.RootMotionCurveContainer")
        .Field("_curveInfos", &RootMotionCurveContainer::_curveInfos);
    r.Register<RootMotioinListener, Engine::Behaviour>("Kestrune.Character.RootMotioinListener");
}

void RegisterRootMotionScriptBindings(Engine::TypeRegistry& r) {
    RegisterRootMotionTypes(r);
    r.Register<KesRootMotion>("Kestrune.Character.KesRootMotion");
    Engine::Script::Bind<KesRootMotion>(r)
        .Ctor<>()
        .Static("Initialize", [] { KesRootMotion::Initialize(); })
        .Static("OnLoadCurveContainer",
                [](std::shared_ptr<Resource::ResourceInfo> resource, Engine::Script::LuaRef) {
                    // The script's second argument is dropped, as the callback ignores its args. A
                    // null resource is harmless: the callback returns early and keeps the present
                    // container.
                    KesRootMotion::OnLoadCurveContainer({std::move(resource), nullptr}, {});
                })
        .Static("GetThreshold", [](const std::string& curveName, float speed, bool isBattle) {
            return KesRootMotion::GetThreshold(Engine::Entities::FixedString64(curveName), speed, isBattle);
        });
}

}  // namespace Kestrune
