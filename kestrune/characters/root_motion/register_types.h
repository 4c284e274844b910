#pragma once
// Registers RootMotionCurveContainer (a settings document), CurveInfo and RootMotioinListener, and
// binds KesRootMotion for scripts. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

void RegisterRootMotionTypes(Engine::TypeRegistry& registry);
void RegisterRootMotionScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune
