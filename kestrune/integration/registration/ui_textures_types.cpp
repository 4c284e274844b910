#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterUiTexturesApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
