/*
 * Fills a type registry with the core base module's types in one pass. Engine types come first,
 * then the coroutine, error handler and settings classes with their enumerations, and last the
 * types whose own functions register them. Those functions exist because some fields are private
 * and open only to a friend.
 */
#include "kestrune/core/base/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/find_reference_setting.h"
#include "kestrune/core/base/game_setting.h"
#include "kestrune/core/base/kes_coroutine.h"
#include "kestrune/core/base/kes_error_handler.h"
#include "kestrune/core/base/kes_setting.h"
#include "kestrune/core/base/package_info.h"
#include "kestrune/core/base/string_popup.h"

namespace Kestrune {

void RegisterCoreBaseTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterCoreTypes(registry);
    Engine::RegisterContentTypes(registry);
    // Registered before the two classes below, which name it as their base; keep a base ahead of
    // its derived types.
    registry.Register<CoroutineScheduler, Engine::Behaviour>("Kestrune.CoroutineScheduler");
    registry.Register<KesCoroutine, CoroutineScheduler>("Kestrune.KesCoroutine");
    registry.Register<Coroutines, CoroutineScheduler>("Kestrune.Coroutines");
    registry.Register<KesErrorHandler>("Kestrune.KesErrorHandler");
    registry.Register<KesSetting>("KesSetting");
    // The names are spelled out as strings, so renaming an enumerator in C++ leaves the registered
    // name unchanged.
    registry.RegisterEnum<KesSetting::EConfiguration>("KesSetting.EConfiguration")
        .Value("DEBUG", KesSetting::EConfiguration::DEBUG)
        .Value("QA", KesSetting::EConfiguration::QA)
        .Value("RELEASE", KesSetting::EConfiguration::RELEASE)
        .Value("RELEASE_TEST", KesSetting::EConfiguration::RELEASE_TEST);
    registry.RegisterEnum<KesSetting::EArea>("KesSetting.EArea")
        .Value("CN", KesSetting::EArea::CN)
        .Value("HK", KesSetting::EArea::HK)
        .Value("TW", KesSetting::EArea::TW);
    RegisterGameSettingTypes(registry);
    RegisterPackageInfoTypes(registry);
    RegisterStringPopupTypes(registry);
    RegisterFindReferenceSettingTypes(registry);
}

}  // namespace Kestrune
