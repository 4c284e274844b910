#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterActorApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
