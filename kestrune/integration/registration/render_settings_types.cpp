#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterRenderSettingsApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
