/*
 * Gathers the character appearance configuration in one object whose private fields are exposed to
 * the type registry by member pointer and read through const getters. Two getters do more than
 * read: they build a combiner from its stored type, keep it here and hand out a raw pointer. The
 * combiner objects and their flags are working state beside the serialized fields, and the
 * registration leaves them out.
 */
#pragma once
// CharacterSettings: the appearance settings asset ("CharacterSettings.asset"): slot lists,
// asset-name formats, renderer names, shader property names, the pool lifetime and the names
// of the mesh and texture combiner types. Authoring-only values are kept with the rest.
#include <memory>
#include <string>
#include <vector>

#include "engine/types/serialized_type.h"
#include "kestrune/characters/settings/combiners.h"
#include "kestrune/characters/settings/model_settings.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

// Getters for strings, lists and nested records return references into this object, so a caller
// must not hold one longer than the object lives.
class CharacterSettings final : public ScriptableSingleton<CharacterSettings> {
public:
    float PoolLifeTime() const { return _poolLifeTime; }
    bool IsMakeMeshBounds() const { return _isMakeMeshBounds; }
    const std::string& AnimatorInputPath() const { return _animatorInputPath; }
    const std::string& AnimatorKeyPattern() const { return _animatorKeyPattern; }
    const std::string& AnimationClipPattern() const { return _animationClipPattern; }
    const std::string& AnimatorClientDataPath() const { return _animatorClientDataPath; }
    const std::string& AnimatorServerDataPath() const { return _animatorServerDataPath; }
    const std::string& AnimatorNameFormat() const { return _animatorNameFormat; }
    // The element type is written with its namespace because this getter has the same name and
    // hides the type inside the class.
    const std::vector<Character::ShaderSettings>& ShaderSettings() const { return _shaderSettings; }
    const std::vector<Character::ColorSettings>& ColorSettings() const { return _colorSettings; }
    const std::string& AvatarInputPath() const { return _avatarInputPath; }
    const std::string& AvatarFbxPattern() const { return _avatarFbxPattern; }
    const std::string& AvatarOutputPath() const { return _avatarOutputPath; }
    const std::string& AvatarInfoFormat() const { return _avatarInfoFormat; }
    const std::string& AvatarTemplateFormat() const { return _avatarTemplateFormat; }
    const std::string& AvatarRendererName() const { return _avatarRendererName; }
    const std::vector<Character::BoneSettings>& BoneSettings() const { return _boneSettings; }
    const CombineModelSettings& CombineSettings() const { return _combineSettings; }
    ECharacterImageFormat ImageFormat() const { return _imageFormat; }
    const Engine::SerializedType& MeshCombinerType() const { return _meshCombinerType; }
    const Engine::SerializedType& TextureCombinerType() const { return _textureCombinerType; }
    const std::vector<PartModelSettings>& PartSettings() const { return _partSettings; }
    const std::vector<AccessoryModelSettings>& AccessorySettings() const { return _accessorySettings; }
    const Character::ExpressionSettings& ExpressionSettings() const { return _expressionSettings; }

    // The transform name of bone setting 0, or "Bip01" without bone settings.
    std::string AvatarRootBoneName() const;
    // The combiners named by the combiner types, made on first read and kept; none when the type
    // is unknown or does not implement the interface.
    IMeshCombiner* MeshCombiner();
    // Has its own cache and flag, so a mesh combiner that fails leaves this one unaffected. The
    // settings keep ownership; callers must not delete the result.
    ITextureCombiner* TextureCombiner();

private:
    // Lets the registration take pointers to the private fields. A new serialized field needs a
    // declaration here and a matching Field entry there.
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    float _poolLifeTime = 0.0f;
    bool _isMakeMeshBounds = false;
    std::string _animatorInputPath = "Assets/Kestrune/Character/Inputs/Animators";
    // Searched in "Avatar_012", the group captures "012".
    std::string _animatorKeyPattern = "_([\\d]+)";
    // Matches a whole name: "Avatar_12@wp3_atk4" gives 12, 3 and 4.
    std::string _animationClipPattern = "^Avatar_(\\d+)@wp(\\d+)_atk(\\d+)$";
    std::string _animatorClientDataPath = "Assets/Kestrune/Character/Outputs/Animators/AnimatorData_C.dat";
    std::string _animatorServerDataPath = "Assets/Kestrune/Character/Outputs/Animators/AnimatorData_S.dat";
    // The first number is padded to three digits and the second is not: 7 and 2 give
    // "Avatar_007_wp2_controller".
    std::string _animatorNameFormat = "Avatar_{0:000}_wp{1}_controller";
    std::vector<Character::ShaderSettings> _shaderSettings;
    std::vector<Character::ColorSettings> _colorSettings;
    std::string _avatarInputPath = "Assets/Kestrune/Character/Inputs/Avatars";
    // "Avatar_12_fbx.fbx" gives "12" in group 1 and "_fbx.fbx" in group 2.
    std::string _avatarFbxPattern = "^Avatar_([\\d]+)(_fbx.fbx)$";
    std::string _avatarOutputPath = "Assets/Kestrune/Character/Outputs/Avatars";
    std::string _avatarInfoFormat = "Avatar_{0:000}_info";
    std::string _avatarTemplateFormat = "Avatar_{0:000}";
    std::string _avatarRendererName = "Renderer";
    // Order matters: entry 0 supplies the avatar root name, and accessory mount points refer to
    // entries by index, so inserting or reordering changes both.
    std::vector<Character::BoneSettings> _boneSettings;
    CombineModelSettings _combineSettings;
    ECharacterImageFormat _imageFormat = ECharacterImageFormat::TGA;
    // Read once by the matching getter. Changing a type after that has no effect on the combiner
    // already cached.
    Engine::SerializedType _meshCombinerType;
    Engine::SerializedType _textureCombinerType;
    std::vector<PartModelSettings> _partSettings;
    std::vector<AccessoryModelSettings> _accessorySettings;
    Character::ExpressionSettings _expressionSettings;

    std::shared_ptr<IMeshCombiner> _meshCombiner;
    std::shared_ptr<ITextureCombiner> _textureCombiner;
    // True after the first attempt, whatever its outcome. A true flag with a null pointer means
    // that no combiner could be made.
    bool _meshCombinerMade = false;
    bool _textureCombinerMade = false;
};

}  // namespace Kestrune::Character
