/*
 * Carries out rendering work on the CPU. BeginCamera and EndCamera bracket a camera's work; in
 * between, Execute logs each command and hands it to Run, which acts at once on the current
 * targets, the temporaries, the shader state or pixels. Later commands therefore see the effect of
 * earlier ones, and targets are looked up through Resolve when a command runs, not when it is
 * recorded. DrawRenderers takes a separate path: it filters and sorts the culled renderers and
 * writes them to the same log without touching pixels.
 */
#include "engine/render/render_device.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/render/blit_program.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_property.h"
#include "engine/render/stable_sort.h"

namespace Engine {

// Leftover temporaries go back to the pool here, while pool_ still exists: members are destroyed
// only after this body has run.
RenderDevice::~RenderDevice() {
    EndCamera();
}

// The targets are borrowed pointers and must outlive the camera's work. Drawing starts in
// colorTarget and depthTarget, while CameraTarget resolves to ownTarget, which may be a different
// texture. Temporaries are not released here, so EndCamera has to come first when another camera
// was active.
void RenderDevice::BeginCamera(Camera* camera, RenderTexture* ownTarget, RenderTexture* colorTarget,
                               RenderTexture* depthTarget) {
    camera_ = camera;
    ownTarget_ = ownTarget;
    colorTarget_ = colorTarget;
    depthTarget_ = depthTarget;
    currentColor_ = colorTarget;
    currentDepth_ = depthTarget;
}

// The id comes from the list itself, so each turn of the loop removes one entry and the loop ends.
// With no temporaries and no camera this only resets null pointers.
void RenderDevice::EndCamera() {
    while (!temporaries_.empty()) ReleaseTemporary(temporaries_.back().first);
    camera_ = nullptr;
    ownTarget_ = colorTarget_ = depthTarget_ = currentColor_ = currentDepth_ = nullptr;
}

RenderTexture* RenderDevice::Temporary(int id) const {
    for (const auto& [key, texture] : temporaries_)
        if (key == id) return texture;
    return nullptr;
}

RenderTexture* RenderDevice::Resolve(const RenderTargetIdentifier& target) const {
    switch (target.kind) {
        case RenderTargetIdentifier::Kind::None:
            return nullptr;
        case RenderTargetIdentifier::Kind::CameraTarget:
            return ownTarget_;
        case RenderTargetIdentifier::Kind::Temporary:
            if (RenderTexture* t = Temporary(target.id)) return t;
            // With no temporary under this id, a global texture of the same id is used. The cast
            // gives null for a texture that is not a RenderTexture.
            return dynamic_cast<RenderTexture*>(Shader::GetGlobalTexture(target.id));
        case RenderTargetIdentifier::Kind::Texture:
            return dynamic_cast<RenderTexture*>(target.texture);
    }
    return nullptr;
}

void RenderDevice::ReleaseTemporary(int id) {
    for (auto it = temporaries_.begin(); it != temporaries_.end(); ++it)
        if (it->first == id) {
            // The global binding is cleared only if it still points at this texture; a different
            // texture bound under the same id since then is left alone. Clearing comes before the
            // release so that no global refers to a texture the pool may hand out again.
            if (Shader::GetGlobalTexture(id) == it->second) Shader::SetGlobalTexture(id, nullptr);
            pool_.Release(it->second);
            temporaries_.erase(it);
            return;
        }
}

void RenderDevice::Execute(const CommandBuffer& buffer) {
    // An empty buffer leaves no trace in the log. The buffer is not emptied after running, so
    // executing it twice repeats its commands.
    if (buffer.commands().empty()) return;
    const int label = ShaderProperty::PropertyToID(buffer.name());
    for (const Command& c : buffer.commands()) {
        // Logging comes before running, so a command that Run ignores, such as a blit with no
        // destination, is still recorded.
        log_.AddCommand(label, c);
        Run(c);
    }
}

void RenderDevice::Run(const Command& c) {
    using T = CommandType;
    switch (c.type) {
        case T::ClearRenderTarget: {
            if (c.clearColor && currentColor_ && currentColor_->format() != RenderTextureFormat::Depth)
                currentColor_->Fill(static_cast<Vector4>(c.color));
            // A depth-format texture can be bound as the colour target. The depth clear then fills
            // that texture with ones and leaves currentDepth_ untouched.
            RenderTexture* depth = currentColor_ && currentColor_->format() == RenderTextureFormat::Depth
                                       ? currentColor_
                                       : currentDepth_;
            if (c.clearDepth && depth) depth->Fill(Vector4(1, 1, 1, 1));
            break;
        }
        case T::SetRenderTarget:
            currentColor_ = Resolve(c.a);
            // Leaving out the depth target unbinds the previous one, so a later depth clear cannot
            // reach it by accident.
            currentDepth_ = c.b.valid() ? Resolve(c.b) : nullptr;
            break;
        case T::SetGlobalFloat:
            Shader::SetGlobalFloat(c.id, c.value);
            break;
        case T::SetGlobalVector:
            Shader::SetGlobalVector(c.id, c.vector);
            break;
        case T::SetGlobalTexture:
            // A texture given directly is bound as it is, because Resolve would turn one that is
            // not a RenderTexture into null.
            Shader::SetGlobalTexture(
                c.id, c.a.kind == RenderTargetIdentifier::Kind::Texture ? c.a.texture : Resolve(c.a));
            break;
        case T::Blit:
            Blit(c);
            break;
        case T::CopyTexture: {
            RenderTexture* src = Resolve(c.a);
            RenderTexture* dst = Resolve(c.b);
            if (!src || !dst || src == dst) break;
            // Only the area both textures share is copied, from row 0 and column 0 without
            // scaling: 64x32 into 32x64 copies 32x32 pixels.
            const int w = std::min(src->width(), dst->width()), h = std::min(src->height(), dst->height());
            for (int y = 0; y < h; ++y) std::memcpy(dst->row(y), src->row(y), sizeof(Vector4) * w);
            break;
        }
        case T::GetTemporaryRT: {
            // Requesting an id again replaces its texture, which keeps ids unique in temporaries_;
            // Temporary and ReleaseTemporary stop at the first match and rely on that.
            if (Temporary(c.id)) ReleaseTemporary(c.id);
            RenderTextureDescriptor d = c.descriptor;
            // A size computed down to zero, as in repeated halving, becomes one pixel.
            d.width = std::max(d.width, 1);
            d.height = std::max(d.height, 1);
            RenderTexture* t = pool_.Get(d, c.filter, TextureWrapMode::Clamp);
            temporaries_.emplace_back(c.id, t);
            Shader::SetGlobalTexture(c.id, t);
            break;
        }
        case T::ReleaseTemporaryRT:
            ReleaseTemporary(c.id);
            break;
        case T::SetComputeFloatParam:
            if (c.compute) c.compute->SetFloat(c.id, c.value);
            break;
        case T::SetComputeVectorParam:
            if (c.compute) c.compute->SetVector(c.id, c.vector);
            break;
        case T::SetComputeMatrixParam:
            if (c.compute) c.compute->SetMatrix(c.id, c.matrix);
            break;
        case T::SetComputeTextureParam:
            // An out-of-range kernel index is ignored. A texture that does not resolve is still
            // passed on, as null.
            if (c.compute && c.kernel >= 0 && c.kernel < static_cast<int>(c.compute->kernels.size()))
                c.compute->SetTexture(c.kernel, c.id, Resolve(c.a));
            break;
        case T::DispatchCompute:
            // Runs the kernel's registered function (recorded only without one); an invalid
            // kernel or group count dispatches nothing.
            if (c.compute && c.kernel >= 0 && c.kernel < static_cast<int>(c.compute->kernels.size()) && c.x >= 0 &&
                c.y >= 0 && c.z >= 0)
                c.compute->Dispatch(c.kernel, c.x, c.y, c.z);
            break;
        case T::SetComputeIntParam:
            if (c.compute) c.compute->SetInt(c.id, c.x);
            break;
        case T::SetComputeBufferParam:
            if (c.compute && c.kernel >= 0 && c.kernel < static_cast<int>(c.compute->kernels.size()))
                c.compute->SetBuffer(c.kernel, c.id, c.buffer);
            break;
        case T::SetBufferCounterValue:
            if (c.buffer) c.buffer->SetCounterValue(static_cast<uint32_t>(c.x));
            break;
        case T::CopyCounterValue:
            if (c.buffer && c.buffer2) ComputeBuffer::CopyCount(*c.buffer, *c.buffer2, c.x);
            break;
        case T::DrawMeshInstancedIndirect:
            if (c.buffer)
                Graphics::DrawMeshInstancedIndirect(c.mesh, c.pass, c.material, Bounds(), *c.buffer, c.x);
            break;
        case T::EnableShaderKeyword:
            Shader::EnableKeyword(ShaderProperty::NameView(c.id));
            break;
        case T::DisableShaderKeyword:
            Shader::DisableKeyword(ShaderProperty::NameView(c.id));
            break;
        case T::BeginSample:
        case T::EndSample:
            break;
    }
}

void RenderDevice::Blit(const Command& c) {
    RenderTexture* dst = Resolve(c.b);
    if (!dst) return;
    // Kept as a plain Texture so that a Texture2D source survives to the conversion below.
    const Texture* srcTexture =
        c.a.kind == RenderTargetIdentifier::Kind::Texture ? c.a.texture : Resolve(c.a);
    const RenderTexture* src = dynamic_cast<const RenderTexture*>(srcTexture);
    RenderTexture* converted = nullptr;
    if (!src) {
        // A Texture2D source is read as floats.
        const auto* t2 = dynamic_cast<const Texture2D*>(srcTexture);
        if (!t2 || t2->width() < 1 || t2->height() < 1) return;
        converted = pool_.Get(RenderTextureDescriptor(t2->width(), t2->height()), FilterMode::Bilinear);
        const auto& bytes = t2->rawData();
        auto px = converted->pixels();
        // Four bytes make one pixel, so pixel 2 reads bytes 8 to 11, and a byte of 255 becomes
        // 1.0.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = Vector4(bytes[4 * i] / 255.0f, bytes[4 * i + 1] / 255.0f, bytes[4 * i + 2] / 255.0f,
                            bytes[4 * i + 3] / 255.0f);
        src = converted;
    }
    // Reading and writing one texture: read from a copy, as a GPU would need a second target.
    RenderTexture* alias = nullptr;
    if (src == dst) {
        // The same descriptor gives the copy the same pixel count, which the memcpy relies on. The
        // filter and wrap modes are passed along so that sampling matches the original.
        alias = pool_.Get(src->descriptor(), src->filterMode, src->wrapMode);
        std::memcpy(alias->pixels().data(), src->pixels().data(), src->pixels().size_bytes());
        src = alias;
    }
    // No material, or a shader name without a registered program, leads to the resampled copy.
    const BlitProgram* program = c.material ? BlitPrograms::Find(c.material->shaderName()) : nullptr;
    if (program)
        (*program)(BlitArgs{*src, *dst, c.material, c.pass});
    else
        CopyResampled(*src, *dst);
    // Both are working textures for this one blit, so they must not go back to the pool until the
    // program has finished reading.
    if (alias) pool_.Release(alias);
    if (converted) pool_.Release(converted);
}

namespace {

// The squared distance sorts in the same order as the distance itself and needs no square root.
float DistanceSq(const MeshRenderer* r, Vector3 from) {
    const Vector3 p = r->transform()->position();
    const Vector3 d(p.x - from.x, p.y - from.y, p.z - from.z);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

void RenderDevice::DrawRenderers(std::string_view label, const CullingResults& culling,
                                 const DrawingSettings& drawing, const FilteringSettings& filtering) {
    // The list is a member so that its storage is reused between calls; it has to be emptied
    // first.
    sorted_.clear();
    for (MeshRenderer* r : culling.visibleRenderers) {
        const Material* m = r->sharedMaterial.Get();
        // Renderers without a material are dropped here, which lets the sorts and the logging loop
        // use sharedMaterial without a null check.
        if (!m || !filtering.renderQueueRange.Contains(m->renderQueue)) continue;
        // The mask has one bit per layer: a renderer on layer 3 needs the bit of value 8.
        if ((filtering.layerMask & (1 << r->gameObject()->layer())) == 0) continue;
        sorted_.push_back(r);
    }
    // Without a camera, distances are measured from a default-constructed Vector3.
    const Vector3 eye = culling.camera ? culling.camera->transform()->position() : Vector3();
    // Transparent renderers go by queue, then farthest first: at squared distances 4 and 25 in one
    // queue, 25 is drawn first. Opaque ones go nearest first, and other sorting values keep the
    // culling order.
    if (drawing.sorting == SortingCriteria::CommonTransparent)
        StableSortInPlace(sorted_.begin(), sorted_.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
            const int qa = a->sharedMaterial->renderQueue, qb = b->sharedMaterial->renderQueue;
            if (qa != qb) return qa < qb;
            return DistanceSq(a, eye) > DistanceSq(b, eye);
        });
    else if (drawing.sorting == SortingCriteria::CommonOpaque)
        StableSortInPlace(sorted_.begin(), sorted_.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
            const int qa = a->sharedMaterial->renderQueue, qb = b->sharedMaterial->renderQueue;
            if (qa != qb) return qa < qb;
            return DistanceSq(a, eye) < DistanceSq(b, eye);
        });
    // The draw is opened in the log even if no renderer passed the filter.
    log_.BeginDraw(ShaderProperty::PropertyToID(label), filtering.renderQueueRange, drawing.overrideMaterial);
    for (MeshRenderer* r : sorted_) {
        const Material* m = r->sharedMaterial.Get();
        // Tags are tried in the order of shaderPassNames and the loop stops at the first match, so
        // a renderer is logged at most once per draw; with no matching tag it is not logged.
        for (const ShaderTagId& tag : drawing.shaderPassNames)
            if (m->HasPassTag(tag.name)) {
                log_.AddDrawn(r, ShaderProperty::PropertyToID(tag.name));
                break;
            }
    }
}

}  // namespace Engine
