#pragma once
// HUDSetting: the name-plate settings asset ("HUDSetting.asset"): plate template, placement
// offsets, depth mapping, scale and cull distance.
#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::HUD {

class HUDSetting final : public ScriptableSingleton<HUDSetting> {
public:
    float HeightOffset() const { return _heightOffset; }
    const std::string& HUDTemplateName() const { return _hudTemplateName; }
    float MinimumSize() const { return _minimumSize; }
    float MessageTextDeaultLocalScale() const { return _msgTextDefaultLocalScale; }
    // (near, far) camera distances and the canvas depths they map onto.
    Engine::Vector2 ViewDepthRange() const { return _viewDepthRange; }
    Engine::Vector2 CanvasDepthRange() const { return _canvasDepthRange; }
    Engine::Vector3 UnitScale() const { return _UnitScale; }
    float CullDistance() const { return _cullDistance; }
    // Tiling (x, y) and offset (z, w) of the title image.
    Engine::Vector4 DefaultTitleTextureTilingOffset() const { return _titleTextureTilingOffset; }
    float NoGuildNameOffset() const { return _noGuildNameOffset; }

private:
    friend void RegisterHudSettingsTypes(Engine::TypeRegistry& registry);
    float _heightOffset = 0.8f;
    std::string _hudTemplateName = "BaseHUD_Primary";
    float _minimumSize = 0.1f;
    float _msgTextDefaultLocalScale = 0.1f;
    Engine::Vector2 _viewDepthRange;
    Engine::Vector2 _canvasDepthRange;
    Engine::Vector3 _UnitScale;
    float _cullDistance = 0.0f;
    Engine::Vector4 _titleTextureTilingOffset;
    float _noGuildNameOffset = 0.0f;
};

}  // namespace Kestrune::HUD
