#pragma once
// Registers the animation types (Animator, Animation, AnimatorController and its parts) and the
// content kind "animatorcontroller" (".controller"):
//   {"kind": "animatorcontroller", "name": "Avatar_001_wp0_controller",      name: optional (file stem)
//    "fields": {"parameters": [...], "layers": [...], "rootMotionParameter": "ForwardSpeed",
//               "rootMotionSpeed": [[0, 0], [1, 4]]}}
// Both idempotent.
namespace Engine {

class AssetLoaderRegistry;
class TypeRegistry;

void RegisterAnimationTypes(TypeRegistry& registry);
void RegisterAnimationLoaders(AssetLoaderRegistry& loaders);

}  // namespace Engine
