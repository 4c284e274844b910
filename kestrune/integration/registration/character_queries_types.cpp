#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterQueriesApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
