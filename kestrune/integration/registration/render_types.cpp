#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterRenderApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
