#pragma once
// What the framework's blit shaders do, as CPU blit programs of the render device: the Kawase
// blur, the three passes of the mobile bloom and the channel mixer. The shaders are content;
// materials name them by these shader names.
#include "engine/render/render_texture.h"

namespace Kestrune::Rendering {

inline constexpr const char* kKawaseBlurShader = "Kestrune/KawaseBlur";
inline constexpr const char* kMobileBloomShader = "Kestrune/MobileBloom";
inline constexpr const char* kChannelMixerShader = "Kestrune/ChannelMixer";

// Registers the programs of the shaders above with the render device (idempotent).
void RegisterShaderPrograms();

// One Kawase step: every destination pixel is the mean of four bilinear reads of `source` at the
// pixel's centre plus (+-offset, +-offset) source texels. Rows run in parallel.
void KawaseBlurPass(const Engine::RenderTexture& source, Engine::RenderTexture& dest, float offset);

// The bloom material's passes. 0: bright part, max(colour - threshold, 0); 1: a four-tap blur at
// `blurAmount` source texels; 2: the composite orig * origBlend + bloom * bloomAmount + bloomAdd,
// with the original read at a UV offset from the bump mask's red and green (scaled by 0.02 and
// the UV-offset intensity) when a bump mask is given.
struct BloomInputs {
    float blurAmount = 1, bloomAmount = 1, bloomThreshold = 0, bloomAdd = 0, origBlend = 1,
          uvOffsetIntensity = 1;
    const Engine::RenderTexture* blurTex = nullptr;
    const Engine::RenderTexture* bumpMask = nullptr;
};
void MobileBloomPass(const Engine::RenderTexture& source, Engine::RenderTexture& dest, int pass,
                     const BloomInputs& in);

// dest.rgb = (dot(red, c), dot(green, c), dot(blue, c)) of the source colour c, alpha kept; with
// `linearToSrgb` the result is encoded to sRGB.
void ChannelMixPass(const Engine::RenderTexture& source, Engine::RenderTexture& dest, Engine::Vector4 red,
                    Engine::Vector4 green, Engine::Vector4 blue, bool linearToSrgb);

}  // namespace Kestrune::Rendering
