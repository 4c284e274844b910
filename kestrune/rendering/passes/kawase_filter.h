#pragma once
// The Kawase filter as blits: "_offset" := 1.5 and a blit of the source into the first texture;
// for i = 1 .. passes - 2 "_offset" := i + 0.5, a blit of the first into the second and a swap of
// the two handles (which persists); then "_offset" := passes - 0.5. The caller records the last
// blit (into the second texture or back to the camera).
#include "engine/render/command_buffer.h"
#include "engine/render/rt_handle.h"

namespace Kestrune::Rendering {

void RecordKawaseBlur(Engine::CommandBuffer& cmd, Engine::RenderTargetIdentifier source,
                      Engine::Material* material, int passes, Engine::RTHandle& first,
                      Engine::RTHandle& second);

}  // namespace Kestrune::Rendering
