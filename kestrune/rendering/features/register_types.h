#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the framework's renderer features (custom pass, blit, depth, channel mixer, screen
// and shading textures, global values, planar reflection, silhouette), their settings records
// and the fog component (idempotent).
void RegisterRenderFeatureTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
