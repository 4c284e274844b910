/*
 * Registers the UI text and mesh effect types, binds two enums, and gives scripts link lookup on
 * UIText and the UV and color controls of UISkillRawImage. The types go in first, then the two
 * binders, each of which looks for one known member before adding its own. That check keeps a
 * repeated registration from appending the same members twice.
 */
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/math/gradient.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "engine/ui/event_data.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/integration/startup/init_scene.h"
#include "kestrune/ui/events/ui_utility.h"
#include "kestrune/ui/mesh_effects/register_types.h"
#include "kestrune/ui/mesh_effects/ui_gradient_color.h"
#include "kestrune/ui/mesh_effects/ui_skill_raw_image.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/text_resources/text_resources_provider.h"
#include "kestrune/ui/ugui_text/register_types.h"

namespace Kestrune {

namespace {

using Engine::Script::Bind;
using UI::UISkillRawImage;
using UI::UIText;

// Start-up's text settings load and the text resource provider count as one user.
static_assert(std::string_view(InitScene::kTextResourcesOwner) == UI::TextResourcesProvider::kOwner);

bool HasMember(const Engine::TypeInfo& type, std::string_view name) {
    for (const Engine::ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

void BindText(Engine::TypeRegistry& r) {
    Bind<UIText> text(r);
    // The Bind object above is created on each call; only the adding of FindLink is skipped when
    // the member is already there.
    if (HasMember(text.Info(), "FindLink")) return;
    text.Method("FindLink", [](const UIText& t, std::shared_ptr<Engine::PointerEventData> eventData) {
        // The dereference below would be undefined behavior on an empty pointer, so the caller
        // gets an exception that names the function instead.
        if (!eventData) throw std::invalid_argument("FindLink: the event data is none");
        return t.FindLink(*eventData);
    });
}

void BindSkillRawImage(Engine::TypeRegistry& r) {
    Bind<UISkillRawImage> image(r);
    // uv1x is the first member added, so it stands for the whole chain: if it is there, the other
    // properties and SetColor are not added either.
    if (HasMember(image.Info(), "uv1x")) return;
    image.Property("uv1x", &UISkillRawImage::uv1x, &UISkillRawImage::SetUv1x)
        .Property("uv1y", &UISkillRawImage::uv1y, &UISkillRawImage::SetUv1y)
        .Property("uv2x", &UISkillRawImage::uv2x, &UISkillRawImage::SetUv2x)
        .Property("uv2y", &UISkillRawImage::uv2y, &UISkillRawImage::SetUv2y)
        .Property("uv3x", &UISkillRawImage::uv3x, &UISkillRawImage::SetUv3x)
        .Property("uv3y", &UISkillRawImage::uv3y, &UISkillRawImage::SetUv3y)
        .Method("SetColor", [](UISkillRawImage& i, Engine::Color color, bool includeChilds) {
            // The color is set by a utility function and not by the image itself, so the lambda
            // passes the image as its target.
            UI::UIUtility::SetColor(i, color, includeChilds);
        });
}

}  // namespace

void RegisterUiTextApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    // RegisterApplicationTypes has already made this call on the same registry; repeating it means
    // BindText does not depend on that.
    UI::RegisterUiTextTypes(types);
    UI::RegisterUiUguiTextTypes(types);
    UI::RegisterUiMeshEffectsTypes(types);
    // Enums under their full names, not as globals.
    Engine::Script::BindEnum<Engine::GradientMode>(types);
    Engine::Script::BindEnum<UI::UIGradientColor::DIRECTION>(types);
    BindText(types);
    BindSkillRawImage(types);
}

}  // namespace Kestrune
