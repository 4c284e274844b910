#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterUiTextApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
