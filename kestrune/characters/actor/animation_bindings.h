#pragma once
// What scripts see of animation: Engine.Animator (parameters by hash, layer weights),
// Engine.Animation (the legacy component), Engine.AnimatorEvent (an animation event as scripts
// get it) and Engine.AnimatorClipInfo.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune {
void RegisterAnimationScriptBindings(Engine::TypeRegistry& registry);
}  // namespace Kestrune
