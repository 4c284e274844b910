/*
 * Puts a part mesh with its bones on a skinned renderer, and saves a render texture as an image.
 * Saving runs in stages: floats to bytes, bytes to an encoded buffer in memory, buffer to a
 * temporary file, then a rename; a failed stage logs and returns false.
 */
#include "kestrune/characters/combining/character_utility.h"

// The encoder is compiled here, private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/log/debug.h"
#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/mesh_info.h"

namespace Kestrune::Character {
namespace {

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// Write callback for the encoder, which may deliver the image in several pieces; context is the
// vector they are appended to.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void CharacterUtility::ReplaceMesh(Engine::SkinnedMeshRenderer& renderer, AvatarInfo* avatarInfo,
                                   const std::vector<Engine::Transform*>& baseBones,
                                   const MeshInfo* meshInfo) {
    // The renderer's bones and bounds keep their old values on this path.
    if (!avatarInfo || !meshInfo) {
        renderer.sharedMesh = nullptr;
        return;
    }
    renderer.bones.clear();
    // Without a bone array the list stays empty, but mesh and bounds are still set.
    if (auto bones = avatarInfo->GetBoneArray(baseBones, meshInfo->boneIndexes))
        for (Engine::Transform* bone : *bones) renderer.bones.emplace_back(bone);
    renderer.sharedMesh = meshInfo->mesh;
    renderer.localBounds = meshInfo->localBound;
}

bool CharacterUtility::SaveToCharacterImage(const Engine::RenderTexture& texture,
                                            ECharacterImageFormat format,
                                            const std::filesystem::path& outPath) {
    // Tested first, because the encoder choice below treats whatever is not TGA as PNG.
    if (format != ECharacterImageFormat::TGA && format != ECharacterImageFormat::PNG) {
        Engine::Debug::LogError("SaveToCharacterImage: unknown image format " +
                                std::to_string(static_cast<int>(format)));
        return false;
    }
    const int w = texture.width(), h = texture.height();
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {  // images are written top row first
        // The texture's rows run the other way: with h = 256, image row 0 is read from texture row
        // 255.
        const Engine::Vector4* row = texture.row(h - 1 - y);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            out[4 * x] = ToByte(row[x].x);
            out[4 * x + 1] = ToByte(row[x].y);
            out[4 * x + 2] = ToByte(row[x].z);
            out[4 * x + 3] = ToByte(row[x].w);
        }
    }
    std::vector<uint8_t> encoded;
    // The PNG writer also takes the row stride in bytes, w * 4 for tightly packed RGBA.
    const int ok = format == ECharacterImageFormat::TGA
                       ? stbi_write_tga_to_func(Append, &encoded, w, h, 4, rgba.data())
                       : stbi_write_png_to_func(Append, &encoded, w, h, 4, rgba.data(), w * 4);
    if (!ok) {
        Engine::Debug::LogError("SaveToCharacterImage: cannot encode " + outPath.string());
        return false;
    }
    std::filesystem::path temp = outPath;
    // Appends to the whole name, so atlas.png becomes atlas.png.tmp in the same directory.
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(encoded.data()),
                   static_cast<std::streamsize>(encoded.size()));
        // Closing flushes the buffer, so the test below also catches a write that fails at the
        // very end.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            Engine::Debug::LogError("SaveToCharacterImage: cannot write " + outPath.string());
            return false;
        }
    }
    std::error_code error;
    // Readers of outPath do not see a half-written image, since the file is complete before it
    // gets that name.
    std::filesystem::rename(temp, outPath, error);
    if (error) {
        std::filesystem::remove(temp, error);
        Engine::Debug::LogError("SaveToCharacterImage: cannot write " + outPath.string());
        return false;
    }
    return true;
}

}  // namespace Kestrune::Character
