/*
 * Loads character settings from JSON text and checks the values read, the defaults for fields left
 * out, and the combiner objects made from type names. The first test gives usable names and
 * follows the settings on into the atlas maps; the second gives names that cannot serve and
 * expects null combiners. Both go through the fixture's LoadSettings, so the fields pass through
 * the real asset loading.
 */
#include "kestrune/characters/settings/character_settings.h"

#include "kestrune/characters/combining/gl_combiner.h"
#include "kestrune/characters/combining/skinned_mesh_combiner.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

class CharacterSettingsTest : public AppearanceFixture {};

TEST_F(CharacterSettingsTest, SettingsNameTheCombinersAndFixTheSlots) {
    CharacterSettings* s = LoadSettings(R"(
        "_poolLifeTime": 12.5,
        "_boneSettings": [{"_name": "root", "_transformName": "Hips"}, {"_transformName": "Hand_R"}],
        "_shaderSettings": [{"_variantName": "_MainTex", "_textureSize": [512, 256]}],
        "_partSettings": [{"_name": "Hair", "_rendererName": "HairRenderer",
                           "_uvRects": [{"UVRectR": [256, 128, 128, 64]}]}],
        "_accessorySettings": [{"_parentSettings": [{"_parentBone": 1, "_position": [0, 0.5, 0]}]}],
        "_expressionSettings": {"_rendererName": "Face", "_otherVariantNames": ["_Extra"]},
        "_meshCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.SkinnedMeshCombiner"},
        "_textureCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.GLCombiner"})");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->PoolLifeTime(), 12.5f);
    // The bone name is taken from _transformName, not from _name.
    EXPECT_EQ(s->AvatarRootBoneName(), "Hips");
    EXPECT_EQ(s->BoneSettings()[1].Name(), "骨骼名稱");  // the record's default
    EXPECT_EQ(s->ShaderSettings()[0].TextureSize(), Engine::Vector2Int(512, 256));
    EXPECT_EQ(s->PartSettings()[0].RendererName(), "HairRenderer");
    // The document sets no format for the part, so this is the default; the same holds for the
    // expression texture format below.
    EXPECT_EQ(s->PartSettings()[0].ModelNameFormat(), "Name_{0:00000}");
    EXPECT_EQ(s->AccessorySettings()[0].ParentSettings()[0].ParentBone(), 1);
    EXPECT_EQ(s->ExpressionSettings().RendererName(), "Face");
    EXPECT_EQ(s->ExpressionSettings().TextureNameFormat(), "Expression_{0:00000}_e");
    EXPECT_EQ(s->ExpressionSettings().OtherVariantNames(), std::vector<std::string>{"_Extra"});

    IMeshCombiner* mesh = s->MeshCombiner();
    // The cast shows that the class named in the document was really built, not just that some
    // combiner exists.
    ASSERT_NE(dynamic_cast<SkinnedMeshCombiner*>(mesh), nullptr);
    EXPECT_EQ(s->MeshCombiner(), mesh);  // made once
    EXPECT_NE(dynamic_cast<GLCombiner*>(s->TextureCombiner()), nullptr);

    // The part's atlas map comes from shader setting 0's size and the part's red rectangle.
    const std::vector<UVMap> maps = SkinnedMeshCombiner::MakeUVMaps(*s);
    ASSERT_EQ(maps.size(), 1u);
    // Each axis has a scale and then an offset. The rectangle (256, 128, 128, 64) on a 512 x 256
    // texture gives 128 / 512 = 0.25 and 256 / 512 = 0.5 across, then 64 / 256 = 0.25 and 128 /
    // 256 = 0.5 down the other axis.
    EXPECT_EQ(maps[0], (UVMap{0.25f, 0.5f, 0.25f, 0.5f}));
}

TEST_F(CharacterSettingsTest, DefaultsAndUnusableCombinerTypes) {
    // The first name matches no type, while the second is a real type of the wrong kind; loading
    // itself must still succeed, as the combiners are asked for later.
    CharacterSettings* s = LoadSettings(R"(
        "_meshCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.NoSuchCombiner"},
        "_textureCombinerType": {"m_AssemblyName": "Kestrune", "m_ClassName": "Kestrune.Character.SkinnedMeshCombiner"})");
    ASSERT_NE(s, nullptr);
    // With no bone settings in the document the root bone falls back to this name.
    EXPECT_EQ(s->AvatarRootBoneName(), "Bip01");
    EXPECT_EQ(s->AvatarInfoFormat(), "Avatar_{0:000}_info");
    EXPECT_EQ(s->AnimatorNameFormat(), "Avatar_{0:000}_wp{1}_controller");
    EXPECT_EQ(s->ImageFormat(), ECharacterImageFormat::TGA);
    EXPECT_EQ(s->CombineSettings().MeshPattern(), "^Combine_(\\d+).*_mesh.asset$");
    EXPECT_EQ(s->MeshCombiner(), nullptr);
    EXPECT_EQ(s->TextureCombiner(), nullptr);  // a mesh combiner is no texture combiner
    // The warning has to contain the name that was not found, so a wrong entry in the settings can
    // be traced.
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "NoSuchCombiner"));
}

}  // namespace
}  // namespace Kestrune::Character::Tests
