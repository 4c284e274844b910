/*
 * Fills the type registry with the debug tooling's components and settings, so the engine can
 * reach them by string name and their fields by name and member pointer. One call does everything:
 * it first runs the registration of the UI and rendering settings types, then adds the types of
 * this module. The registry passed in is the only state touched.
 */
#include "kestrune/integration/debug/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/integration/debug/debug_camera.h"
#include "kestrune/integration/debug/debug_display.h"
#include "kestrune/integration/debug/debug_main.h"
#include "kestrune/integration/debug/debug_quality.h"
#include "kestrune/integration/debug/debug_renderer_feature.h"
#include "kestrune/integration/debug/fps_counter.h"
#include "kestrune/integration/debug/scene_npc_limit_setting.h"
#include "kestrune/rendering/settings/register_types.h"

namespace Kestrune {

// The member pointers are checked by the compiler, but the strings are not: renaming a C++ member
// leaves its registered name as it was until the string is edited too.
void RegisterCoreDebugTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterUiTypes(registry);
    RegisterRenderingSettingsTypes(registry);
    // Only frameRange is exposed; AverageFPS and the frame buffer are measured at run time. The
    // registered name has no Kestrune prefix, unlike the C++ namespace.
    registry.Register<FPS::FPSCounter, Engine::Behaviour>("FPS.FPSCounter").Field("frameRange", &FPS::FPSCounter::frameRange);
    using WBN::Debug::SceneNPCLimitData;
    using WBN::Debug::SceneNPCLimitSetting;
    // A plain value type, so no base is given. It goes in ahead of the settings asset whose vector
    // holds it.
    registry.Register<SceneNPCLimitData>("Kestrune.WBN.Debug.SceneNPCLimitData")
        .Field("name", &SceneNPCLimitData::name)
        .Field("limit", &SceneNPCLimitData::limit);
    // The second template argument names the registered base, here a settings asset instead of a
    // Behaviour.
    registry.Register<SceneNPCLimitSetting, Engine::SettingsAsset>("Kestrune.WBN.Debug.SceneNPCLimitSetting")
        .Field("sceneNPCLimitDatas", &SceneNPCLimitSetting::sceneNPCLimitDatas);
    using WBN::Debug::DebugDisplay;
    registry.Register<DebugDisplay, Engine::Behaviour>("Kestrune.WBN.Debug.DebugDisplay")
        .Field("averageFPSLabel", &DebugDisplay::averageFPSLabel)
        .Field("totalMemoryLabel", &DebugDisplay::totalMemoryLabel)
        .Field("totalUsedLabel", &DebugDisplay::totalUsedLabel)
        .Field("npcLabel", &DebugDisplay::npcLabel)
        .Field("fpsCounter", &DebugDisplay::fpsCounter)
        .Field("setting", &DebugDisplay::setting);
    using PerformanceTest::DebugMain;
    // This and the types below are registered under PerformanceTest, without the Kestrune prefix.
    registry.Register<DebugMain, Engine::Behaviour>("PerformanceTest.DebugMain")
        .Field("featureRoot", &DebugMain::featureRoot)
        .Field("features", &DebugMain::features)
        .Field("dropdownFeature", &DebugMain::dropdownFeature);
    using PerformanceTest::DebugCamera;
    registry.Register<DebugCamera, Engine::Behaviour>("PerformanceTest.DebugCamera")
        .Field("cameraDropdown", &DebugCamera::cameraDropdown)
        .Field("activeColor", &DebugCamera::activeColor)
        .Field("inactiveColor", &DebugCamera::inactiveColor)
        .Field("buttonTemplate", &DebugCamera::buttonTemplate)
        .Field("cameraRoot", &DebugCamera::cameraRoot)
        .Field("layerRoot", &DebugCamera::layerRoot)
        .Field("togglePostProcessing", &DebugCamera::togglePostProcessing)
        .Field("dropdownAAType", &DebugCamera::dropdownAAType)
        .Field("dropdownAAQuality", &DebugCamera::dropdownAAQuality);
    using PerformanceTest::DebugQuality;
    registry.Register<DebugQuality, Engine::Behaviour>("PerformanceTest.DebugQuality")
        .Field("label", &DebugQuality::label)
        .Field("dropdownTargetFramerate", &DebugQuality::dropdownTargetFramerate)
        .Field("dropdownVSync", &DebugQuality::dropdownVSync)
        .Field("resetButton", &DebugQuality::resetButton)
        .Field("sliderRenderScale", &DebugQuality::sliderRenderScale);
    using PerformanceTest::DebugRendererFeature;
    // The field is registered as "template", while the member is template_ because the plain word
    // is a C++ keyword.
    registry.Register<DebugRendererFeature, Engine::Behaviour>("PerformanceTest.DebugRendererFeature")
        .Field("template", &DebugRendererFeature::template_)
        .Field("root", &DebugRendererFeature::root)
        .Field("activeColor", &DebugRendererFeature::activeColor)
        .Field("inactiveColor", &DebugRendererFeature::inactiveColor);
}

}  // namespace Kestrune
