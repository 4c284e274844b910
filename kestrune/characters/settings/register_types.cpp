/*
 * Describes the character settings and their nested records to the type registry, tying each
 * serialized field name to a C++ member. Registration runs from the inside out: base types, the
 * image format enum, small records, model slots, then the settings asset that contains them. The
 * strings are the names used in stored data, so a member can be renamed in C++ as long as its
 * string stays the same.
 */
#include "kestrune/characters/settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/characters/settings/character_settings.h"
#include "kestrune/core/base/register_types.h"

namespace Kestrune::Character {

// Keeps no flag of its own; a repeated call goes through the same registrations again. A field
// missing from these lists is unknown to the registry and keeps its C++ default.
void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry) {
    // Runs first so that the shared base types are in place before the records below are
    // described.
    RegisterCoreBaseTypes(registry);
    // Ties both enum values to text names, so a new enumerator needs its own Value entry to be
    // known by name.
    registry.RegisterEnum<ECharacterImageFormat>("Kestrune.Character.ECharacterImageFormat")
        .Value("TGA", ECharacterImageFormat::TGA)
        .Value("PNG", ECharacterImageFormat::PNG);
    // Taking pointers to private members compiles here because the record declares this function a
    // friend; a new record with private fields needs the same declaration.
    registry.Register<ShaderSettings>("Kestrune.Character.ShaderSettings")
        .Field("_variantName", &ShaderSettings::_variantName)
        .Field("_isUnique", &ShaderSettings::_isUnique)
        .Field("_textureSize", &ShaderSettings::_textureSize);
    registry.Register<ColorSettings>("Kestrune.Character.ColorSettings")
        .Field("_name", &ColorSettings::_name)
        .Field("_variantName", &ColorSettings::_variantName);
    // Precedes ModelSettings, whose _materialFloatSettings list is made of these.
    registry.Register<MaterialFloatSetting>("Kestrune.Character.MaterialFloatSetting")
        .Field("_parameter", &MaterialFloatSetting::_parameter)
        .Field("_value", &MaterialFloatSetting::_value);
    registry.Register<BoneSettings>("Kestrune.Character.BoneSettings")
        .Field("_name", &BoneSettings::_name)
        .Field("_transformName", &BoneSettings::_transformName);
    // Precedes AccessoryModelSettings, which holds a list of these.
    registry.Register<ParentSettings>("Kestrune.Character.ParentSettings")
        .Field("_parentBone", &ParentSettings::_parentBone)
        .Field("_position", &ParentSettings::_position)
        .Field("_rotation", &ParentSettings::_rotation);
    registry.Register<ExpressionPartSettings>("Kestrune.Character.ExpressionPartSettings")
        .Field("_name", &ExpressionPartSettings::_name)
        .Field("_selectVariantName", &ExpressionPartSettings::_selectVariantName)
        .Field("_uvVariantName", &ExpressionPartSettings::_uvVariantName);
    // These names have no leading underscore, unlike those of the other records, because they
    // follow the public members. Stored data has to use "UVRectR" in exactly that form.
    registry.Register<CombineUVRect>("Kestrune.Character.CombineUVRect")
        .Field("UVRectR", &CombineUVRect::UVRectR)
        .Field("UVRectG", &CombineUVRect::UVRectG)
        .Field("UVRectB", &CombineUVRect::UVRectB)
        .Field("UVRectA", &CombineUVRect::UVRectA);
    // Describes the shared slot fields once. The three derived registrations below name this type
    // as their base and list only what they add, so a new common field belongs here.
    registry.Register<ModelSettings>("Kestrune.Character.ModelSettings")
        .Field("_name", &ModelSettings::_name)
        .Field("_inputPath", &ModelSettings::_inputPath)
        .Field("_fbxPattern", &ModelSettings::_fbxPattern)
        .Field("_materialPattern", &ModelSettings::_materialPattern)
        .Field("_outputPath", &ModelSettings::_outputPath)
        .Field("_modelNameFormat", &ModelSettings::_modelNameFormat)
        .Field("_materialNameFormat", &ModelSettings::_materialNameFormat)
        .Field("_rendererName", &ModelSettings::_rendererName)
        .Field("_materialFloatSettings", &ModelSettings::_materialFloatSettings);
    // The second template argument states the base type to the registry. Leaving it out would
    // register the slot without its link to the common fields.
    registry.Register<CombineModelSettings, ModelSettings>("Kestrune.Character.CombineModelSettings")
        .Field("_meshPattern", &CombineModelSettings::_meshPattern)
        .Field("_texturePattern", &CombineModelSettings::_texturePattern);
    // Its element type, CombineUVRect, is registered above.
    registry.Register<PartModelSettings, ModelSettings>("Kestrune.Character.PartModelSettings")
        .Field("_uvRects", &PartModelSettings::_uvRects);
    registry.Register<AccessoryModelSettings, ModelSettings>("Kestrune.Character.AccessoryModelSettings")
        .Field("_parentSettings", &AccessoryModelSettings::_parentSettings);
    // Some field names here, such as _inputPath and _rendererName, also occur in ModelSettings.
    // They do not clash, because each field is registered under its own type.
    registry.Register<ExpressionSettings>("Kestrune.Character.ExpressionSettings")
        .Field("_rendererName", &ExpressionSettings::_rendererName)
        .Field("_enableVariantName", &ExpressionSettings::_enableVariantName)
        .Field("_maskVariantName", &ExpressionSettings::_maskVariantName)
        .Field("_inputPath", &ExpressionSettings::_inputPath)
        .Field("_texturePattern", &ExpressionSettings::_texturePattern)
        .Field("_textureNameFormat", &ExpressionSettings::_textureNameFormat)
        .Field("_otherVariantNames", &ExpressionSettings::_otherVariantNames)
        .Field("_partSettings", &ExpressionSettings::_partSettings);
    using S = CharacterSettings;
    // Comes last because its fields use the records above, directly or through nesting. The base
    // given is Engine::SettingsAsset, although the class names ScriptableSingleton as its direct
    // base. The cached combiners and their flags are left out: they are rebuilt from the two
    // combiner types at run time and are not stored data.
    registry.Register<S, Engine::SettingsAsset>("Kestrune.Character.CharacterSettings")
        .Field("_poolLifeTime", &S::_poolLifeTime)
        .Field("_isMakeMeshBounds", &S::_isMakeMeshBounds)
        .Field("_animatorInputPath", &S::_animatorInputPath)
        .Field("_animatorKeyPattern", &S::_animatorKeyPattern)
        .Field("_animationClipPattern", &S::_animationClipPattern)
        .Field("_animatorClientDataPath", &S::_animatorClientDataPath)
        .Field("_animatorServerDataPath", &S::_animatorServerDataPath)
        .Field("_animatorNameFormat", &S::_animatorNameFormat)
        .Field("_shaderSettings", &S::_shaderSettings)
        .Field("_colorSettings", &S::_colorSettings)
        .Field("_avatarInputPath", &S::_avatarInputPath)
        .Field("_avatarFbxPattern", &S::_avatarFbxPattern)
        .Field("_avatarOutputPath", &S::_avatarOutputPath)
        .Field("_avatarInfoFormat", &S::_avatarInfoFormat)
        .Field("_avatarTemplateFormat", &S::_avatarTemplateFormat)
        .Field("_avatarRendererName", &S::_avatarRendererName)
        .Field("_boneSettings", &S::_boneSettings)
        .Field("_combineSettings", &S::_combineSettings)
        .Field("_imageFormat", &S::_imageFormat)
        .Field("_meshCombinerType", &S::_meshCombinerType)
        .Field("_textureCombinerType", &S::_textureCombinerType)
        .Field("_partSettings", &S::_partSettings)
        .Field("_accessorySettings", &S::_accessorySettings)
        .Field("_expressionSettings", &S::_expressionSettings);
}

}  // namespace Kestrune::Character
