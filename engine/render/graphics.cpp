#include "engine/render/graphics.h"

#include "engine/render/command_buffer.h"
#include "engine/render/render_device.h"

namespace Engine {

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    if (!source || !dest) return;
    static RenderDevice* device = [] {
        auto* d = new RenderDevice();
        d->log().enabled = false;
        return d;
    }();
    CommandBuffer* cmd = CommandBufferPool::Get("Graphics.Blit");
    cmd->Blit(RenderTargetIdentifier::Of(source), RenderTargetIdentifier::Of(dest), material, pass);
    device->Execute(*cmd);
    CommandBufferPool::Release(cmd);
}

}  // namespace Engine
