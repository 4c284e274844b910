/*
 * Records a chain of blits between two textures, with the result so far kept in first by swapping
 * after each blit in the loop.
 */
#include "kestrune/rendering/passes/kawase_filter.h"

#include "engine/render/shader.h"

namespace Kestrune::Rendering {

void RecordKawaseBlur(Engine::CommandBuffer& cmd, Engine::RenderTargetIdentifier source,
                      Engine::Material* material, int passes, Engine::RTHandle& first,
                      Engine::RTHandle& second) {
    static const int offset = Engine::Shader::PropertyToID("_offset");
    cmd.SetGlobalFloat(offset, 1.5f);
    cmd.Blit(source, first.identifier(), material);
    // With 4 passes the blits use 1.5, 1.5 and 2.5, and 3.5 is left set for the caller; 2 or fewer
    // skip the loop.
    for (int i = 1; i <= passes - 2; ++i) {
        cmd.SetGlobalFloat(offset, static_cast<float>(i) + 0.5f);
        cmd.Blit(first.identifier(), second.identifier(), material);
        SwapTextures(first, second);
    }
    cmd.SetGlobalFloat(offset, static_cast<float>(passes) - 0.5f);
}

}  // namespace Kestrune::Rendering
