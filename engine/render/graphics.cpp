/*
 * Offers immediate blits and a per-frame list of indirect instanced draws. Blit wraps a single
 * command in a pooled buffer and executes it at once on its own device. DrawMeshInstancedIndirect
 * only records: it checks the arguments, copies them into a slot of a shared log and leaves the
 * drawing to readers of InstancedDraws. The log belongs to one frame key and starts over when a
 * draw arrives under another.
 */
#include "engine/render/graphics.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/frame_key.h"
#include "engine/render/command_buffer.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"

namespace Engine {
namespace {

struct DrawLog {
    std::vector<InstancedDraw> draws;
    // Slots below this index belong to the logged frame; those above it are leftovers kept for
    // reuse.
    size_t used = 0;
    FrameKey frame;
};

DrawLog& drawLog() {
    static DrawLog log;
    return log;
}

}  // namespace

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
    if (!source || !dest) return;
    // Created on the first blit and kept for the rest of the process, with its log switched off so
    // that these blits add no entries to it.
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

void Graphics::DrawMeshInstancedIndirect(Mesh* mesh, int submesh, Material* material, const Bounds& bounds,
                                         const ComputeBuffer& bufferWithArgs, int argsOffset,
                                         const MaterialPropertyBlock*, ShadowCastingMode castShadows,
                                         bool receiveShadows, int layer, const Camera* camera,
                                         LightProbeUsage lightProbeUsage, LightProbeProxyVolume* volume) {
    // Five 4-byte arguments take 20 bytes: in a 24-byte buffer offset 4 passes, since 4 + 20 = 24,
    // while offset 8 fails. The negative test must precede the cast to size_t. These checks come
    // before the null test below, so bad arguments throw even without a mesh.
    if (bufferWithArgs.type() != ComputeBufferType::IndirectArguments || !bufferWithArgs.IsValid() ||
        argsOffset < 0 || argsOffset % 4 != 0 ||
        static_cast<size_t>(argsOffset) + 20 > bufferWithArgs.bytes().size())
        throw std::invalid_argument("Graphics.DrawMeshInstancedIndirect: no five arguments at byte offset " +
                                    std::to_string(argsOffset) + " of an argument buffer");
    if (!mesh || !material) return;
    DrawLog& log = drawLog();
    const FrameKey frame = CurrentFrameKey();
    if (frame != log.frame) {
        log.used = 0;
        log.frame = frame;
    }
    if (log.used == log.draws.size()) log.draws.emplace_back();
    // The slot may hold a draw of an earlier frame, so a field left unassigned here would keep its
    // old value.
    InstancedDraw& d = log.draws[log.used++];
    d.mesh = mesh;
    d.submesh = submesh;
    d.material = material;
    d.bounds = bounds;
    d.argsOffset = argsOffset;
    // Copies the arguments now, so later writes to the buffer do not alter this recorded draw.
    std::memcpy(d.args, bufferWithArgs.bytes().data() + argsOffset, sizeof(d.args));
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.layer = layer;
    d.camera = camera;
    d.lightProbeUsage = lightProbeUsage;
    d.lightProbeProxyVolume = volume;
    d.frame = frame.frame;
}

// The frame test hides draws of an earlier frame that are still stored. The span points into the
// log, so recording another draw can invalidate it or overwrite its contents.
std::span<const InstancedDraw> Graphics::InstancedDraws() {
    const DrawLog& log = drawLog();
    if (log.frame != CurrentFrameKey()) return {};
    return {log.draws.data(), log.used};
}

}  // namespace Engine
