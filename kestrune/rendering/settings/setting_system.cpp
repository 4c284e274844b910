#include "kestrune/rendering/settings/setting_system.h"

namespace Kestrune {

void SettingSystem::Init() { _rendererFeatureManager = std::make_unique<RendererFeatureManager>(); }

}  // namespace Kestrune
