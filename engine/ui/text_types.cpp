/*
 * Describes the text component, its settings and sprite assets, and the gradient types to the type
 * registry, pairing a string name with each member pointer. The shared UI and content
 * registrations run first; after them the entries here name Graphic and SettingsAsset as bases.
 */
#include "engine/ui/text_types.h"

#include "engine/content/content_loaders.h"
#include "engine/math/gradient.h"
#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "engine/ui/text_settings.h"

namespace Engine {

// No guard stands here, so a repeated call runs both shared registrations and every entry below
// again.
void RegisterUiTextTypes(TypeRegistry& r) {
    RegisterUiTypes(r);
    RegisterContentTypes(r);
    r.Register<VertexGradient>("Engine.VertexGradient")
        .Field("topLeft", &VertexGradient::topLeft)
        .Field("topRight", &VertexGradient::topRight)
        .Field("bottomLeft", &VertexGradient::bottomLeft)
        .Field("bottomRight", &VertexGradient::bottomRight);
    // Hidden stands directly after outlineColor, the field its note is about, so a new field must
    // not be put between the two.
    r.Register<Text, Graphic>("Engine.Text")
        .Field("richText", &Text::richText)
        .Field("enableVertexGradient", &Text::enableVertexGradient)
        .Field("colorGradient", &Text::colorGradient)
        .Field("outlineColor", &Text::outlineColor)
        .Hidden()  // scripts use UIExtensions.SetOutlineColor
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("fontStyle", &Text::fontStyle);
    r.Register<TextSettings, SettingsAsset>("Engine.TextSettings")
        .Field("defaultSpriteAsset", &TextSettings::defaultSpriteAsset)
        .Field("spriteAssetsPath", &TextSettings::spriteAssetsPath);
    r.Register<TextSpriteAsset, SettingsAsset>("Engine.TextSpriteAsset")
        .Field("spriteNames", &TextSpriteAsset::spriteNames);

    // The strings are independent of the C++ identifiers: renaming an enumerator or member leaves
    // its registered name as it was.
    r.RegisterEnum<GradientMode>("Engine.GradientMode")
        .Value("Blend", GradientMode::Blend)
        .Value("Fixed", GradientMode::Fixed);
    r.Register<GradientColorKey>("Engine.GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time);
    r.Register<GradientAlphaKey>("Engine.GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha)
        .Field("time", &GradientAlphaKey::time);
    r.Register<Gradient>("Engine.Gradient")
        .Field("colorKeys", &Gradient::colorKeys)
        .Field("alphaKeys", &Gradient::alphaKeys)
        .Field("mode", &Gradient::mode);
}

}  // namespace Engine
