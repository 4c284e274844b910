#pragma once

namespace Engine {

class TypeRegistry;

// Engine.TweenRunner. Idempotent.
void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace Engine
