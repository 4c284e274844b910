/*
 * Defines the value records nested in the character settings. Apart from CombineUVRect, whose
 * fields are public, they keep private fields with const getters and befriend the registration
 * function, which gives the registry its access. Records refer to each other by list position: a
 * mount point holds a bone index, and a part's rectangles line up with the shader settings. The
 * three model slot kinds share one base and add their own patterns or lists. No record validates
 * its values, so range checks belong to the code that reads them.
 */
#pragma once
// The records of the character settings asset: slot settings (body parts, accessories, the
// combined body), atlas and colour slots, bones, accessory mount points and expressions.
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/math/vector_int.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

// Registration pairs these values with the strings "TGA" and "PNG", so a new format needs an entry
// there too.
enum class ECharacterImageFormat : int { TGA = 0, PNG = 1 };

// Position in the settings list carries meaning: PartModelSettings pairs its rectangles with these
// entries by index, so removing one shifts the pairs after it.
class ShaderSettings {
public:
    const std::string& VariantName() const { return _variantName; }
    bool IsUnique() const { return _isUnique; }
    Engine::Vector2Int TextureSize() const { return _textureSize; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    // A default-built record holds this literal text, not an empty string, so a test for empty
    // does not detect a name that was never set.
    std::string _variantName = "_variantName";
    bool _isUnique = false;
    Engine::Vector2Int _textureSize{1024, 1024};
};

class ColorSettings {
public:
    const std::string& Name() const { return _name; }
    const std::string& VariantName() const { return _variantName; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name;
    std::string _variantName = "_variantName";
};

// One named material parameter and its number; each model slot carries its own list of these.
class MaterialFloatSetting {
public:
    const std::string& Parameter() const { return _parameter; }
    float Value() const { return _value; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _parameter;
    float _value = 0.0f;
};

// Only the transform name reaches AvatarRootBoneName; the other name plays no part in that lookup.
class BoneSettings {
public:
    const std::string& Name() const { return _name; }
    const std::string& TransformName() const { return _transformName; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name = "骨骼名稱";
    // A default-built first entry makes AvatarRootBoneName return this text. The "Bip01" fallback
    // applies only when the list is empty.
    std::string _transformName = "TransformName";
};

class ParentSettings {
public:
    int ParentBone() const { return _parentBone; }
    Engine::Vector3 Position() const { return _position; }
    Engine::Vector3 Rotation() const { return _rotation; }  // Euler angles in degrees

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    // The default 0 is itself a valid index, the first bone, so it cannot signal an unset parent.
    int _parentBone = 0;  // index into the bone settings
    Engine::Vector3 _position;
    Engine::Vector3 _rotation;
};

class ExpressionPartSettings {
public:
    const std::string& Name() const { return _name; }
    const std::string& SelectVariantName() const { return _selectVariantName; }
    const std::string& UVVariantName() const { return _uvVariantName; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name = "Name";
    std::string _selectVariantName = "_selectVariantName";
    std::string _uvVariantName = "_uvVariantName";
};

// Atlas rectangles of one part per colour channel, as (x, y, width, height) in atlas pixels.
struct CombineUVRect {
    // For example (512, 0, 256, 128) starts at x = 512 and ends at x = 768, with a height of 128.
    Engine::Vector4 UVRectR;
    Engine::Vector4 UVRectG;
    Engine::Vector4 UVRectB;
    Engine::Vector4 UVRectA;
};

// Has no virtual members: derived slots are stored by value in lists of their own type. Copying
// one into a ModelSettings drops its added fields, and deleting one through a base pointer is
// undefined.
class ModelSettings {
public:
    const std::string& Name() const { return _name; }
    const std::string& InputPath() const { return _inputPath; }
    const std::string& FbxPattern() const { return _fbxPattern; }
    const std::string& MaterialPattern() const { return _materialPattern; }
    const std::string& OutputPath() const { return _outputPath; }
    const std::string& ModelNameFormat() const { return _modelNameFormat; }
    const std::string& MaterialNameFormat() const { return _materialNameFormat; }
    const std::string& RendererName() const { return _rendererName; }
    const std::vector<MaterialFloatSetting>& MaterialFloatSettings() const { return _materialFloatSettings; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name = "Name";
    std::string _inputPath = "Assets/Kestrune/Character/Inputs/Name";
    // "Name_12_body.fbx" gives 12; the text between the number and the extension is free.
    std::string _fbxPattern = "^Name_([\\d]+).*.fbx$";
    // "Name_12_3_red.mat" gives 12 and 3.
    std::string _materialPattern = "^Name_([\\d]+)_([\\d]+).*.mat$";
    std::string _outputPath = "Assets/Kestrune/Character/Outputs/Name";
    std::string _modelNameFormat = "Name_{0:00000}";
    // Pads to five and three digits: 12 and 3 give "Name_00012_003". Longer numbers are written in
    // full.
    std::string _materialNameFormat = "Name_{0:00000}_{1:000}";
    std::string _rendererName = "Renderer";
    std::vector<MaterialFloatSetting> _materialFloatSettings;
};

// The added patterns expect names starting with "Combine", while the inherited defaults still
// start with "Name".
class CombineModelSettings : public ModelSettings {
public:
    const std::string& MeshPattern() const { return _meshPattern; }
    const std::string& TexturePattern() const { return _texturePattern; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _meshPattern = "^Combine_(\\d+).*_mesh.asset$";
    // The first number is matched but not captured, so group 1 is the second number:
    // "Combine_12_3_red_d.tga" gives "3", "_red", "_d" and ".tga".
    std::string _texturePattern = "^Combine_\\d+_(\\d+)(.*)(_.)(.tga|.png)$";
};

class PartModelSettings : public ModelSettings {
public:
    // One per shader setting, in shader-setting order.
    const std::vector<CombineUVRect>& UVRects() const { return _uvRects; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    // Starts empty, and its length is not tied to the shader-setting count here, so an index taken
    // from that list must be checked against this one.
    std::vector<CombineUVRect> _uvRects;
};

class AccessoryModelSettings : public ModelSettings {
public:
    const std::vector<Character::ParentSettings>& ParentSettings() const { return _parentSettings; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    // A list, so one accessory slot can offer several mount points, each with its own bone and
    // offset.
    std::vector<Character::ParentSettings> _parentSettings;
};

// Stands apart from ModelSettings: the fields with the same names are its own, and
// CharacterSettings holds one such record, not a list.
class ExpressionSettings {
public:
    const std::string& RendererName() const { return _rendererName; }
    const std::string& EnableVariantName() const { return _enableVariantName; }
    const std::string& MaskVariantName() const { return _maskVariantName; }
    const std::string& InputPath() const { return _inputPath; }
    const std::string& TexturePattern() const { return _texturePattern; }
    const std::string& TextureNameFormat() const { return _textureNameFormat; }
    const std::vector<std::string>& OtherVariantNames() const { return _otherVariantNames; }
    const std::vector<ExpressionPartSettings>& PartSettings() const { return _partSettings; }

private:
    friend void RegisterCharacterSettingsTypes(Engine::TypeRegistry& registry);
    std::string _rendererName = "FaceRenderer";
    std::string _enableVariantName = "_enableVariantName";
    std::string _maskVariantName = "_maskVariantName";
    std::string _inputPath = "Assets/Kestrune/Character/Inputs/Name";
    // "Expression_12_smile.png" gives "12", "_smile" and ".png".
    std::string _texturePattern = "^Expression_(\\d+)(.*)(.tga|.png)$";
    std::string _textureNameFormat = "Expression_{0:00000}_e";
    std::vector<std::string> _otherVariantNames;
    std::vector<ExpressionPartSettings> _partSettings;
};

}  // namespace Kestrune::Character
