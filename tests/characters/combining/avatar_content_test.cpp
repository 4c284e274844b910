/*
 * Loads avatar and mesh info from settings documents on disk and checks the decoded fields. The
 * test writes both files, lets the fixture build its catalogue over the folder, and then fetches
 * each asset by its file name.
 */
#include <fstream>
#include <string>

#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "tests/characters/combining/appearance_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

class AvatarContentTest : public AppearanceFixture {
protected:
    // Needs LoadSettings to have run, because it uses the catalogue made there. The status check
    // is an EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value.
    template <class T>
    T* Load(const std::string& address) {
        auto op = catalog->LoadAssetAsync(address);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!op->IsDone() && std::chrono::steady_clock::now() < until) {
            runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(op->Status(), Engine::AsyncStatus::Succeeded) << op->Error();
        return op->template ResultAs<T>();
    }
};

TEST_F(AvatarContentTest, AvatarAndMeshInfoComeFromSettingsDocuments) {
    // One bone "Bip01" at (0, 1, 0), no nodes.
    std::string chunk = "1, 0, 0, 0, 5, 66, 105, 112, 48, 49";
    // Ten 32-bit words are appended as decimal bytes, lowest byte first. 0x3f800000 is the bit
    // pattern of 1.0f and becomes 0, 0, 128, 63; the first three words give the position (0, 1, 0)
    // checked below.
    for (int f : {0, 0x3f800000, 0, 0, 0, 0, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000})
        for (int b = 0; b < 4; ++b) chunk += ", " + std::to_string((f >> (8 * b)) & 0xff);
    chunk += ", 0, 0, 0, 0";
    std::ofstream(folder / "Avatar_001_info.asset")
        << R"({"kind": "settings", "type": "Kestrune.Character.AvatarInfo", "fields": {"serializedChunk": [)"
        << chunk << "]}}";
    std::ofstream(folder / "Name_00001.asset")
        << R"({"kind": "settings", "type": "Kestrune.Character.MeshInfo",
        "fields": {"localBound": {"center": [0, 1, 0], "extents": [0.5, 1, 0.5]}, "rootBoneIndex": 0,
                   "boneIndexes": [0, -1]}})";
    // Comes after both files are written, so they are in the folder when the catalogue adds it.
    ASSERT_NE(LoadSettings(""), nullptr);

    AvatarInfo* avatar = Load<AvatarInfo>("Avatar_001_info.asset");
    ASSERT_NE(avatar, nullptr);
    ASSERT_EQ(avatar->BoneInfo().size(), 1u);
    EXPECT_EQ(avatar->GetBoneName(0), "Bip01");
    EXPECT_EQ(avatar->GetBoneSkeleton(0).position, Engine::Vector3(0, 1, 0));

    MeshInfo* mesh = Load<MeshInfo>("Name_00001.asset");
    ASSERT_NE(mesh, nullptr);
    // The -1 must come through loading unchanged.
    EXPECT_EQ(mesh->boneIndexes, (std::vector<int>{0, -1}));
    EXPECT_EQ(mesh->localBound.extents, Engine::Vector3(0.5f, 1, 0.5f));
}

}  // namespace
}  // namespace Kestrune::Character::Tests
