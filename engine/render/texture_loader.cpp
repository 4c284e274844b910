/*
 * Loads a texture in two steps: Read opens and decodes the file into a std::any, then Build makes
 * the Texture2D from it. An unopenable or undecodable file surfaces as a ContentError carrying the
 * asset's address.
 */
#include "engine/render/texture_loader.h"

#include <fstream>
#include <iterator>

#include "engine/content/asset_loader.h"
#include "engine/content/content_error.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

class TextureLoader final : public AssetLoader {
public:
    std::any Read(const AssetSource& source) const override {
        std::ifstream in(source.path, std::ios::binary);
        if (!in) throw ContentError(source.address, "", "cannot open \"" + source.path.string() + "\"");
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            // Build casts the payload to DecodedImage, so the two types must change together.
            return DecodeImage(bytes);
        } catch (const std::invalid_argument& e) {
            throw ContentError(source.address, "", e.what());
        }
    }
    std::unique_ptr<Object> Build(std::any& payload, const AssetSource& source, const AssetResolver&) const override {
        // Moves the pixels out of the payload instead of copying them, so a payload serves one
        // Build.
        auto image = std::any_cast<DecodedImage&&>(std::move(payload));
        auto texture = std::make_unique<Texture2D>();
        texture->Assign(image.width, image.height, std::move(image.rgba));
        texture->SetName(source.path.stem().string());
        return texture;
    }
};

}  // namespace

void RegisterTextureLoader(AssetLoaderRegistry& loaders) {
    // Makes a repeated call harmless: an existing "texture" loader stays.
    if (loaders.Find("texture")) return;
    loaders.Register("texture", std::make_shared<TextureLoader>(), {".png", ".tga"});
}

}  // namespace Engine
