#pragma once

namespace Engine {

class TypeRegistry;

// Registers the render types: per-camera options, material, pipeline asset, renderer data and features (idempotent).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Engine
