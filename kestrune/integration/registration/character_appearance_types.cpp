#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterAppearanceApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
