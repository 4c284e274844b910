/*
 * Describes the mesh effect components to the type registry so that they can be found by name and
 * their listed fields reached. The engine's UI and text types and the UI texture types are
 * registered first, because the entries here build on them. The order within the function
 * therefore matters when a new type is added.
 */
#include "kestrune/ui/mesh_effects/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text_types.h"
#include "kestrune/ui/mesh_effects/hexagon_image.h"
#include "kestrune/ui/mesh_effects/hexagon_raycast.h"
#include "kestrune/ui/mesh_effects/ui_gradient_color.h"
#include "kestrune/ui/mesh_effects/ui_skill_raw_image.h"
#include "kestrune/ui/textures/register_types.h"

namespace Kestrune::UI {

void RegisterUiMeshEffectsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    Engine::RegisterUiTextTypes(r);  // the gradient
    RegisterUiTexturesTypes(r);
    using Direction = UIGradientColor::DIRECTION;
    // Registered ahead of UIGradientColor, whose direction field has this enum type.
    r.RegisterEnum<Direction>("Kestrune.UI.UIGradientColor.DIRECTION")
        .Value("Vertical", Direction::Vertical)
        .Value("Horizontal", Direction::Horizontal)
        .Value("Both", Direction::Both)
        .Value("RadialCircle", Direction::RadialCircle)
        .Value("RadialRectangle", Direction::RadialRectangle);
    r.Register<UIGradientColor, Engine::Behaviour>("Kestrune.UI.UIGradientColor")
        .Field("direction", &UIGradientColor::direction)
        .Field("verticalGradient", &UIGradientColor::verticalGradient)
        .Field("horizontalGradient", &UIGradientColor::horizontalGradient);
    r.Register<HexagonImage, Engine::SpriteImage>("Kestrune.UI.HexagonImage");
    // No fields are listed, because m_Pos is only working data that each hit test overwrites.
    r.Register<HexagonRaycast, Engine::Behaviour>("Kestrune.UI.HexagonRaycast");
    // The member pointers name the plain fields, so a write through them does not run the SetUv
    // methods, which also mark the vertices dirty.
    r.Register<UISkillRawImage, UIRawImage>("Kestrune.UI.UISkillRawImage")
        .Field("_uv1x", &UISkillRawImage::_uv1x)
        .Hidden()
        .Field("_uv1y", &UISkillRawImage::_uv1y)
        .Hidden()
        .Field("_uv2x", &UISkillRawImage::_uv2x)
        .Hidden()
        .Field("_uv2y", &UISkillRawImage::_uv2y)
        .Hidden()
        .Field("_uv3x", &UISkillRawImage::_uv3x)
        .Hidden()
        .Field("_uv3y", &UISkillRawImage::_uv3y)
        .Hidden();
}

}  // namespace Kestrune::UI
