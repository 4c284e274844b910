#include "kestrune/characters/combining/register_types.h"
#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterAppearanceApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    Character::RegisterCombiningTypes(types);
}

}  // namespace Kestrune
