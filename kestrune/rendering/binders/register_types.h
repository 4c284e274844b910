#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the camera binders and the time gate, and the features they bind (idempotent).
void RegisterRenderBinderTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
