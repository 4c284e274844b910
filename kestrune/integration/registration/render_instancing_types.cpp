#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterRenderInstancingApplicationTypes(Engine::TypeRegistry&, Engine::AssetLoaderRegistry&) {}

}  // namespace Kestrune
