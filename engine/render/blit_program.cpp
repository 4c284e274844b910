/*
 * Maps shader names to blit programs in one process-wide table and provides row-parallel loops
 * plus a resampling copy.
 */
#include "engine/render/blit_program.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Engine {
namespace {

std::map<std::string, BlitProgram, std::less<>>& programs() {
    static std::map<std::string, BlitProgram, std::less<>> p;
    return p;
}

}  // namespace

void BlitPrograms::Register(std::string shaderName, BlitProgram program) {
    programs()[std::move(shaderName)] = std::move(program);
}

// The map's transparent comparator allows lookup by string_view without building a string. The
// pointer stays valid while other names are registered, since map nodes do not move; registering
// the same name again replaces the function behind it.
const BlitProgram* BlitPrograms::Find(std::string_view shaderName) {
    auto& p = programs();
    auto it = p.find(shaderName);
    return it == p.end() ? nullptr : &it->second;
}

void ForEachRow(int height, const std::function<void(int y)>& body) {
    tbb::parallel_for(tbb::blocked_range<int>(0, height), [&](const tbb::blocked_range<int>& rows) {
        for (int y = rows.begin(); y != rows.end(); ++y) body(y);
    });
}

void CopyResampled(const RenderTexture& source, RenderTexture& dest) {
    // Copying a texture onto itself changes nothing, and memcpy must not get overlapping ranges.
    if (&source == &dest) return;
    if (source.width() == dest.width() && source.height() == dest.height()) {
        std::memcpy(dest.pixels().data(), source.pixels().data(), source.pixels().size_bytes());
        return;
    }
    const float iw = 1.0f / dest.width(), ih = 1.0f / dest.height();
    ForEachRowOf(dest, [&](int y) {
        Vector4* out = dest.row(y);
        // Samples at texel centres: a height of 4 gives v = 0.125, 0.375, 0.625 and 0.875.
        const float v = (y + 0.5f) * ih;
        for (int x = 0; x < dest.width(); ++x) out[x] = source.Sample((x + 0.5f) * iw, v);
    });
}

}  // namespace Engine
