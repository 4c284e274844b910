#pragma once
// Registers UIGradientColor, HexagonImage, HexagonRaycast and UISkillRawImage. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

void RegisterUiMeshEffectsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::UI
