#pragma once
// Blit programs: what a material's shader does to the pixels when a blit runs through it. The
// CPU device looks the program up by the material's shader name; a shader without a program
// copies. Programs write every destination pixel from the source and the shader's inputs
// (material properties, globals, keywords), in parallel over rows.
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/render_texture.h"

namespace Engine {

class Material;

struct BlitArgs {
    const RenderTexture& source;
    RenderTexture& dest;
    const Material* material;  // the blit's material (never null for a program)
    int pass;                  // the material pass; -1: every pass
};

using BlitProgram = std::function<void(const BlitArgs&)>;

class BlitPrograms {
public:
    // Replaces an earlier program of the same shader name.
    static void Register(std::string shaderName, BlitProgram program);
    static const BlitProgram* Find(std::string_view shaderName);
};

// Runs body(y) for every row of `dest`, rows in parallel (oneTBB).
void ForEachRow(int height, const std::function<void(int y)>& body);
template <class Body>
void ForEachRowOf(RenderTexture& dest, const Body& body);

// dest := source, resampled (bilinear at dest texel centres) when the sizes differ.
void CopyResampled(const RenderTexture& source, RenderTexture& dest);

}  // namespace Engine

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace Engine {

template <class Body>
void ForEachRowOf(RenderTexture& dest, const Body& body) {
    const int height = dest.height();
    // Small images are not worth the hand-over.
    const int grain = std::max(1, 16384 / std::max(1, dest.width()));
    tbb::parallel_for(tbb::blocked_range<int>(0, height, grain), [&](const tbb::blocked_range<int>& rows) {
        for (int y = rows.begin(); y != rows.end(); ++y) body(y);
    });
}

}  // namespace Engine
