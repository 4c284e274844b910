#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterUiApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
