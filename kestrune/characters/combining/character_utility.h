#pragma once
// Helpers of the appearance system: putting a part mesh on a skinned renderer and writing an
// atlas to an image file.
#include <filesystem>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/render_texture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/characters/settings/model_settings.h"

namespace Kestrune::Character {

class AvatarInfo;
class MeshInfo;

class CharacterUtility {
public:
    // Without an avatar info or a mesh info the renderer's mesh becomes none; otherwise its bones
    // are the base bones picked by the mesh info's bone indexes (none when they do not match),
    // its mesh the mesh info's mesh and its local bounds the mesh info's.
    static void ReplaceMesh(Engine::SkinnedMeshRenderer& renderer, AvatarInfo* avatarInfo,
                            const std::vector<Engine::Transform*>& baseBones, const MeshInfo* meshInfo);

    // Writes the atlas as 8-bit RGBA TGA or PNG (values clamped to 0..1) through a temporary file
    // beside `outPath` renamed on success. False, with the reason logged and nothing left at
    // `outPath`, for another format or a write failure.
    static bool SaveToCharacterImage(const Engine::RenderTexture& texture, ECharacterImageFormat format,
                                     const std::filesystem::path& outPath);
};

}  // namespace Kestrune::Character
