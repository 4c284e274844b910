/*
 * Culls groups of mesh renderers with a compute kernel and either draws a group by one indirect
 * call or switches its renderers on and off. OnEnable builds and fills each group's buffers,
 * LateUpdate passes the camera matrices to Draw, and OnDisable frees the buffers. An active
 * group's flags travel through FlagReadback and the main-thread executor, so they are applied on a
 * later frame. built_ tells whether a group has buffers, and generation_ changes whenever they are
 * built or disposed, which exposes stale read-backs. The kernels themselves are implemented and
 * registered at the end.
 */
#include "kestrune/rendering/instancing/render_mesh_instanced_procedural.h"

#include <asio/bind_allocator.hpp>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/async/main_thread_executor.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/render/shader_property.h"
#include "kestrune/rendering/instancing/instanced_cull_kernel.h"

namespace Kestrune::InstancedRendering {
namespace {

using Engine::ComputeBufferType;
using Engine::ShaderProperty;
using Lurin::Graphics::Buffer;
using Lurin::Graphics::ElementType;

// Doubles p until it reaches n: 5 gives 1, 2, 4, 8, and an exact power such as 64 stays 64. Zero
// and negative values give 1. n must not exceed 2^30, the largest power of two an int can hold.
int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

Engine::Bounds WorldBounds(const Engine::MeshRenderer& r) {
    const Engine::MeshFilter* f = r.gameObject()->GetComponent<Engine::MeshFilter>();
    const Engine::Matrix4x4 m = r.transform()->localToWorldMatrix();
    // Without a mesh there is no box to transform, so the object counts as a point at its own
    // position.
    if (!f || !f->sharedMesh) return Engine::Bounds(m.GetPosition(), Engine::Vector3::zero);
    const Engine::Bounds local = f->sharedMesh->bounds();
    // The box around the eight transformed corners.
    const Engine::Vector3 c = m.MultiplyPoint3x4(local.center);
    // Each world half-size is the sum of the local half-sizes weighted by the absolute values of a
    // matrix row. With a quarter turn about z and extents (2, 1, 3), row 0 is (0, -1, 0) and gives
    // 1, row 1 gives 2 and row 2 gives 3. Without fabs, the first result would be -1, and
    // rotations could shrink or invert the box.
    const Engine::Vector3 e = local.extents;
    Engine::Vector3 ext;
    for (int row = 0; row < 3; ++row) {
        const float v = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
        (row == 0 ? ext.x : row == 1 ? ext.y : ext.z) = v;
    }
    Engine::Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

}  // namespace

// The visibility flags of one group on their way back: copied when requested (after the cull
// dispatched before) and handed to the group at the next drain of the main-thread executor, a
// later frame. The flag storage and the memory of the posted handler are kept from one request
// to the next, so a warm read-back allocates nothing. A request made while one is still queued
// replaces its flags. The group is found again through its component and place; a read-back that
// finds another group there, or a group rebuilt since, is dropped.
struct RenderMeshInstancedProcedural::RenderGroup::FlagReadback {
    static constexpr std::size_t kHandlerSize = 128;

    std::vector<uint32_t> flags;
    // The value of the group's generation_ when the flags were copied. TakeReadback compares the
    // two to recognise flags of older buffers.
    uint64_t generation = 0;
    Engine::Ref<RenderMeshInstancedProcedural> owner;
    int index = 0;
    // True from Post until Deliver starts, so at most one handler per read-back is waiting.
    bool queued = false;
    // Tracks the memory block, not the request: it is set by allocate and cleared by deallocate,
    // independently of queued.
    bool handlerMemoryUsed = false;
    alignas(std::max_align_t) unsigned char handlerMemory[kHandlerSize];

    // Hands out handlerMemory to the queued handler; the heap serves when it is taken or too small.
    template <class T>
    struct HandlerAllocator {
        using value_type = T;
        // A plain, non-owning pointer. The posted lambda holds a shared_ptr to the same object,
        // which keeps handlerMemory alive while the handler waits.
        FlagReadback* readback;
        explicit HandlerAllocator(FlagReadback* r) noexcept : readback(r) {}
        // Allows conversion between element types: the allocator is bound as
        // HandlerAllocator<void>, and asio rebinds it to the type it really has to store.
        template <class U>
        HandlerAllocator(const HandlerAllocator<U>& other) noexcept : readback(other.readback) {}
        T* allocate(std::size_t n) {
            // The single block serves one allocation at a time. A second request while it is
            // taken, one above 128 bytes or one with stricter alignment goes to the heap.
            if (!readback->handlerMemoryUsed && sizeof(T) * n <= kHandlerSize &&
                alignof(T) <= alignof(std::max_align_t)) {
                readback->handlerMemoryUsed = true;
                return reinterpret_cast<T*>(readback->handlerMemory);
            }
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T* p, std::size_t n) noexcept {
            // The address alone tells where the memory came from, so blocks from the heap and from
            // handlerMemory can be returned in either order.
            if (reinterpret_cast<unsigned char*>(p) == readback->handlerMemory) {
                readback->handlerMemoryUsed = false;
                return;
            }
            std::allocator<T>().deallocate(p, n);
        }
        // Allocators are equal when they share a readback, whatever their element type, since
        // either can then free what the other allocated.
        template <class U>
        bool operator==(const HandlerAllocator<U>& other) const noexcept {
            return readback == other.readback;
        }
        template <class U>
        bool operator!=(const HandlerAllocator<U>& other) const noexcept {
            return readback != other.readback;
        }
    };

    static void Deliver(const std::shared_ptr<FlagReadback>& self) {
        // Cleared before the checks below, so that even a dropped delivery lets the next
        // RequestReadback post a new handler.
        self->queued = false;
        RenderMeshInstancedProcedural* c = self->owner.Get();
        // The component may have been destroyed, or renderGroups may have become shorter, while
        // the handler was waiting.
        if (!c || self->index < 0 || self->index >= static_cast<int>(c->renderGroups.size())) return;
        RenderGroup& group = c->renderGroups[static_cast<size_t>(self->index)];
        // The index alone does not prove that this is the same group: after a reorder or a
        // replacement, another one can sit there. The shared readback_ object serves as the
        // group's identity.
        if (group.readback_ != self) return;
        group.TakeReadback(self->generation, self->flags);
    }
};

// The remaining members take their default values, so a copy starts with built_ 0 and no
// read-back. UpdateBuffer and Draw do nothing on it until InitBuffers has run.
RenderMeshInstancedProcedural::RenderGroup::RenderGroup(const RenderGroup& o)
    : reference(o.reference),
      activeGroup(o.activeGroup),
      farClipDistance(o.farClipDistance),
      shadowCastingMode(o.shadowCastingMode),
      objs(o.objs) {}

RenderMeshInstancedProcedural::RenderGroup& RenderMeshInstancedProcedural::RenderGroup::operator=(
    const RenderGroup& o) {
    // Makes a copy of the authored fields and moves it in, which also replaces the target's
    // buffers, built_ and readback_ with empty ones. The self test matters: without it, assigning
    // a group to itself would drop its own buffers.
    if (this != &o) *this = RenderGroup(o);
    return *this;
}

// Null when there is no reference, no renderer beside it or no material on that renderer; callers
// must test the result.
Engine::Material* RenderMeshInstancedProcedural::RenderGroup::SharedMaterial() const {
    const Engine::MeshFilter* f = reference.Get();
    if (!f) return nullptr;
    const auto* r = f->gameObject()->GetComponent<Engine::MeshRenderer>();
    return r ? r->sharedMaterial.Get() : nullptr;
}

void RenderMeshInstancedProcedural::RenderGroup::InitBuffers() {
    const int n = objectCount();
    // A read-back still on its way belongs to the old buffers and is refused from here on. built_
    // stays 0 until everything exists, so if a buffer cannot be created and an exception leaves
    // this method, the group is skipped instead of being used half built.
    ++generation_;
    built_ = 0;
    if (n == 0) return;  // a GPU buffer cannot be empty: an empty group is skipped
    _ObjectToWorldBuffer = std::make_unique<Buffer>(n, ElementType::Matrix4x4, ComputeBufferType::Structured);
    _WorldToObjectBuffer = std::make_unique<Buffer>(n, ElementType::Matrix4x4, ComputeBufferType::Structured);
    boundsBuffer = std::make_unique<Buffer>(n, ElementType::Bounds, ComputeBufferType::Structured);
    // Room for the indices of the visible objects. The size is rounded up and so never below n:
    // 100 objects get 128 slots, enough even when every object is visible.
    visibleInstanceOnlyTransformBuffer =
        std::make_unique<Buffer>(NextPowerOfTwo(n), ElementType::UInt32, ComputeBufferType::Append);
    visibleTransformIDBuffer =
        std::make_unique<Buffer>(n, ElementType::UInt32, ComputeBufferType::Structured);
    // One element of 20 bytes, matching the five uint32_t values in args.
    argsBuffer = std::make_unique<Buffer>(1, 4 * 5, ComputeBufferType::IndirectArguments);
    // The flags start at 0, so a view-culled active group has its renderers off until the first
    // read-back for these buffers arrives.
    visibleTransformID.assign(static_cast<size_t>(n), 0u);
    o2w.assign(static_cast<size_t>(n), Engine::Matrix4x4::identity);
    w2o.assign(static_cast<size_t>(n), Engine::Matrix4x4::identity);
    bounds.assign(static_cast<size_t>(n), Engine::Bounds());
    built_ = n;
}

void RenderMeshInstancedProcedural::RenderGroup::ReadObject(int i) {
    // Objects are read only up to the count the buffers were built for; a destroyed one keeps
    // its last values.
    if (i >= static_cast<int>(objs.size())) return;
    const Engine::MeshRenderer* r = objs[static_cast<size_t>(i)].Get();
    if (!r) return;
    o2w[i] = r->transform()->localToWorldMatrix();
    w2o[i] = r->transform()->worldToLocalMatrix();
    bounds[i] = WorldBounds(*r);
}

// Uploads the CPU arrays to the GPU and binds the buffers to the reference's shared material. With
// updateAllObjects false, the arrays are sent as they stand, which lets UpdateTransform read one
// object and not the whole list.
void RenderMeshInstancedProcedural::RenderGroup::UpdateBuffer(bool updateAllObjects, bool updateArgs) {
    if (built_ == 0) return;
    if (updateAllObjects)
        for (int i = 0; i < built_; ++i) ReadObject(i);
    _ObjectToWorldBuffer->SetData(o2w);
    _WorldToObjectBuffer->SetData(w2o);
    Engine::Material* material = SharedMaterial();
    // Binding is repeated here because InitBuffers creates new buffer objects; a material still
    // bound to the previous ones would not see the new data.
    if (material) {
        material->SetBuffer("_ObjectToWorldBuffer", _ObjectToWorldBuffer->target());
        material->SetBuffer("_WorldToObjectBuffer", _WorldToObjectBuffer->target());
    }
    boundsBuffer->SetData(bounds);
    if (material) {
        material->SetBuffer("_VisibleInstanceOnlyTransformIDBuffer",
                            visibleInstanceOnlyTransformBuffer->target());
        material->SetBuffer("_VisibleTransformIDBuffer", visibleTransformIDBuffer->target());
    }
    if (updateArgs) {
        const Engine::Mesh* mesh = reference ? reference->sharedMesh.Get() : nullptr;
        const Engine::SubMeshDescriptor sub = mesh ? mesh->GetSubMesh(0) : Engine::SubMeshDescriptor{};
        // The order is that of an indexed indirect draw: index count, instance count, first index,
        // base vertex, first instance. A sub-mesh of 36 indices starting at 0 with 10 objects
        // gives {36, 10, 0, 0, 0}. For a drawn group, Draw later replaces the 10 with the visible
        // count.
        args = {static_cast<uint32_t>(sub.indexCount), static_cast<uint32_t>(built_),
                static_cast<uint32_t>(sub.indexStart), 0u, 0u};
        argsBuffer->target()->SetData(std::span<const uint32_t>(args));
    }
}

void RenderMeshInstancedProcedural::RenderGroup::UpdateTransform(int index) {
    // The limit is the built count, not objs.size(): the arrays have built_ entries, and a list
    // set since then may be longer. A group without buffers refuses index 0 too.
    if (index < 0 || index >= built_)
        throw std::out_of_range("RenderGroup.UpdateTransform: object " + std::to_string(index) + " of " +
                                std::to_string(built_));
    ReadObject(index);
    UpdateBuffer(false, false);
}

// Runs the cull kernel for this group, then takes one of two paths: a drawn group issues its
// indirect draw, an active group sets the enabled state of its renderers. owner and index are
// passed through to RequestReadback, which needs them to find the group again.
void RenderMeshInstancedProcedural::RenderGroup::Draw(Engine::ComputeShader* shader, int kernel,
                                                      const Engine::Matrix4x4& view,
                                                      const Engine::Matrix4x4& projection, bool viewCulling,
                                                      Engine::LightProbeUsage usage,
                                                      Engine::LightProbeProxyVolume* volume,
                                                      RenderMeshInstancedProcedural& owner, int index) {
    static const int vId = ShaderProperty::PropertyToID("_VMatrix");
    static const int pId = ShaderProperty::PropertyToID("_PMatrix");
    static const int distanceId = ShaderProperty::PropertyToID("_MaxDrawDistance");
    static const int boundsId = ShaderProperty::PropertyToID("_BoundsBuffer");
    static const int visibleId = ShaderProperty::PropertyToID("_VisibleInstanceOnlyTransformIDBuffer");
    static const int flagsId = ShaderProperty::PropertyToID("_VisibleTransformIDBuffer");
    const Engine::MeshFilter* ref = reference.Get();
    if (!ref || built_ == 0) return;
    // Taken from the reference on first use and kept while the reference to it holds.
    if (!instancedMaterial) instancedMaterial = SharedMaterial();
    Engine::Material* material = instancedMaterial.Get();
    if (!material) return;
    // The keyword is on for drawn groups and off for active ones, whose renderers draw themselves.
    // It is set on every call because groups may share one material.
    if (activeGroup)
        material->DisableKeyword(kKeyword);
    else
        material->EnableKeyword(kKeyword);
    // The kernel appends to this buffer, so the counter has to return to 0 before the dispatch.
    // Otherwise last frame's indices would still count and the instance count would grow from
    // frame to frame.
    visibleInstanceOnlyTransformBuffer->SetCounterValue(0);
    // objs can be replaced without rebuilding the buffers. The smaller size keeps both objs and
    // visibleTransformID in range: 10 built and 7 listed gives 7.
    const int count = std::min<int>(built_, static_cast<int>(objs.size()));
    if (!shader || kernel < 0) {
        // Nothing can be culled: an active group keeps its renderers on, a drawn one draws nothing.
        if (activeGroup)
            for (int i = 0; i < count; ++i)
                if (Engine::MeshRenderer* r = objs[static_cast<size_t>(i)].Get()) r->SetEnabled(true);
        return;
    }
    {
        shader->SetMatrix(vId, view);
        shader->SetMatrix(pId, projection);
        shader->SetFloat(distanceId, farClipDistance);
        shader->SetBuffer(kernel, boundsId, boundsBuffer->target());
        shader->SetBuffer(kernel, visibleId, visibleInstanceOnlyTransformBuffer->target());
        shader->SetBuffer(kernel, flagsId, visibleTransformIDBuffer->target());
        // Rounds up so that a partly filled last group still runs: 64 objects need 1 group, 65
        // need 2 and 130 need 3. The kernel clamps the surplus indices.
        shader->Dispatch(kernel, static_cast<int>(std::ceil(built_ * (1.0f / kThreadsPerGroup))), 1, 1);
    }
    if (!activeGroup) {
        // Writes the append counter at byte 4 of the arguments, which is the second value, the
        // instance count. It has to come after the dispatch that fills the counter and before the
        // draw that reads it.
        Engine::ComputeBuffer::CopyCount(*visibleInstanceOnlyTransformBuffer->target(), *argsBuffer->target(),
                                         4);
        // The box is a fixed one around the origin and not computed from the objects, as the
        // kernel has already chosen the instances.
        Engine::Graphics::DrawMeshInstancedIndirect(
            ref->sharedMesh.Get(), 0, material,
            Engine::Bounds(Engine::Vector3::zero, Engine::Vector3(10000, 10000, 10000)),
            *argsBuffer->target(), 0, nullptr, shadowCastingMode, true, ref->gameObject()->layer(), nullptr,
            usage, volume);
        return;
    }
    if (viewCulling) {
        // The copy is taken after this frame's dispatch but delivered later, so the loop below
        // applies flags from an earlier frame and newly visible objects come on with a delay.
        RequestReadback(owner, index);
        for (int i = 0; i < count; ++i)
            if (Engine::MeshRenderer* r = objs[static_cast<size_t>(i)].Get())
                r->SetEnabled(visibleTransformID[i] == 1);
    } else {
        // With culling off there is nothing to wait for, so the renderers go on at once without a
        // read-back.
        for (int i = 0; i < count; ++i)
            if (Engine::MeshRenderer* r = objs[static_cast<size_t>(i)].Get()) r->SetEnabled(true);
    }
}

void RenderMeshInstancedProcedural::RenderGroup::RequestReadback(RenderMeshInstancedProcedural& owner,
                                                                 int index) {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    const Engine::ComputeBuffer* buffer =
        visibleTransformIDBuffer ? visibleTransformIDBuffer->target() : nullptr;
    if (!runtime || !buffer || !buffer->IsValid()) return;  // nothing can answer: the flags stay
    if (!readback_) readback_ = std::make_shared<FlagReadback>();
    FlagReadback& r = *readback_;
    // The flags are copied now, while they belong to this dispatch. assign reuses the vector's
    // capacity when the size has not grown.
    const auto bytes = buffer->bytes();
    const auto* first = reinterpret_cast<const uint32_t*>(bytes.data());
    r.flags.assign(first, first + bytes.size() / sizeof(uint32_t));
    // Generation, owner and index are refreshed even when a handler is already queued, so that
    // they describe the flags just copied.
    r.generation = generation_;
    if (r.owner.Get() != &owner) r.owner = &owner;
    r.index = index;
    if (r.queued) return;  // the queued handler delivers these flags
    r.queued = true;
    // The lambda captures the shared_ptr and not the group, because a group can move or be
    // destroyed before the handler runs. bind_allocator makes asio take the handler's storage from
    // HandlerAllocator.
    runtime->executor().Post(asio::bind_allocator(FlagReadback::HandlerAllocator<void>(&r),
                                                  [self = readback_] { FlagReadback::Deliver(self); }));
}

void RenderMeshInstancedProcedural::RenderGroup::TakeReadback(uint64_t generation,
                                                              std::span<const uint32_t> flags) {
    // A refused read-back leaves the previous flags in force. Longer input is accepted and cut to
    // built_ entries; shorter input is dropped whole, since part of the objects would have no
    // flag.
    if (generation != generation_ || built_ == 0 || flags.size() < static_cast<size_t>(built_)) return;
    std::copy(flags.begin(), flags.begin() + built_, visibleTransformID.begin());
}

void RenderMeshInstancedProcedural::RenderGroup::Dispose() {
    for (auto* b : {&_ObjectToWorldBuffer, &_WorldToObjectBuffer, &boundsBuffer,
                    &visibleInstanceOnlyTransformBuffer, &visibleTransformIDBuffer, &argsBuffer})
        if (*b) {
            (*b)->Dispose();
            b->reset();
        }
    // Makes a queued read-back stale, and with built_ at 0 Draw and UpdateBuffer return early
    // until the next InitBuffers.
    ++generation_;
    built_ = 0;
    if (Engine::Material* m = SharedMaterial()) m->DisableKeyword(kKeyword);
}

void RenderMeshInstancedProcedural::RenderGroup::DispBuffers() {
    for (auto* b : {&_ObjectToWorldBuffer, &_WorldToObjectBuffer, &boundsBuffer,
                    &visibleInstanceOnlyTransformBuffer, &visibleTransformIDBuffer})
        if (*b) (*b)->Dispose();
}

void RenderMeshInstancedProcedural::OnEnable() {
    for (RenderGroup& g : renderGroups) {
        // InitBuffers must come first: it sizes the arrays and sets built_, without which
        // UpdateBuffer would return at once.
        g.InitBuffers();
        g.UpdateBuffer(true, true);
    }
}

void RenderMeshInstancedProcedural::OnDisable() {
    DisposeAllBuffer();
}

void RenderMeshInstancedProcedural::LateUpdate() {
    // The frame that looks the camera up draws nothing; drawing starts on the next LateUpdate.
    // While there is no main camera, the search repeats each time.
    if (!mainCamera) {
        mainCamera = Engine::Camera::main();
        return;
    }
    Engine::ComputeShader* shader = cullingComputeShader.Get();
    // The flag limits the message to one per component instead of one per frame.
    if (!shader && !warnedNoShader_) {
        Engine::Debug::LogError(
            "RenderMeshInstancedProcedural '" + gameObject()->name() +
            "': no culling compute shader; drawn groups draw nothing, active groups stay on");
        warnedNoShader_ = true;
    }
    const Engine::Camera* camera = mainCamera.Get();
    const Engine::Matrix4x4 view = camera->worldToCameraMatrix();
    const Engine::Matrix4x4 projection = camera->projectionMatrix();
    // Chosen again every frame, so a change of viewCulling takes effect at the next LateUpdate.
    // Without a shader the kernel is -1, which sends Draw down its path without culling.
    const int kernel = shader ? shader->FindKernel(viewCulling ? "ViewCulling" : "Default") : -1;
    const Engine::LightProbeUsage usage =
        volume ? Engine::LightProbeUsage::UseProxyVolume : Engine::LightProbeUsage::BlendProbes;
    for (size_t i = 0; i < renderGroups.size(); ++i)
        renderGroups[i].Draw(shader, kernel, view, projection, viewCulling, usage, volume.Get(), *this,
                             static_cast<int>(i));
}

void RenderMeshInstancedProcedural::UpdateObject(int rgIndex, int index) {
    // Only the group index is checked here; UpdateTransform checks the object index against that
    // group's built count and throws the same exception type.
    if (rgIndex < 0 || rgIndex >= static_cast<int>(renderGroups.size()))
        throw std::out_of_range("RenderMeshInstancedProcedural.UpdateObject: group " +
                                std::to_string(rgIndex) + " of " + std::to_string(renderGroups.size()));
    renderGroups[static_cast<size_t>(rgIndex)].UpdateTransform(index);
}

void RenderMeshInstancedProcedural::UpdateAllBuffer() {
    // Rereads objects and arguments into the existing buffers and does not resize them; groups
    // without buffers are skipped.
    for (RenderGroup& g : renderGroups) g.UpdateBuffer(true, true);
}

void RenderMeshInstancedProcedural::DisposeAllBuffer() {
    for (RenderGroup& g : renderGroups) g.Dispose();
}

namespace {

// The kernel body, run for the thread groups from firstGroup up to but not including endGroup. It
// writes a 0 or 1 flag per object and appends the indices of the visible ones. The property names
// must match those that Draw sets.
void ProceduralCull(const Engine::ComputeDispatch& d, bool viewCulling) {
    static const int vId = ShaderProperty::PropertyToID("_VMatrix");
    static const int pId = ShaderProperty::PropertyToID("_PMatrix");
    static const int distanceId = ShaderProperty::PropertyToID("_MaxDrawDistance");
    static const int boundsId = ShaderProperty::PropertyToID("_BoundsBuffer");
    static const int visibleId = ShaderProperty::PropertyToID("_VisibleInstanceOnlyTransformIDBuffer");
    static const int flagsId = ShaderProperty::PropertyToID("_VisibleTransformIDBuffer");
    Engine::ComputeBuffer* boxes = d.Buffer(boundsId);
    Engine::ComputeBuffer* visible = d.Buffer(visibleId);
    Engine::ComputeBuffer* flagsBuffer = d.Buffer(flagsId);
    // A box is six floats, centre and extents, hence 24 bytes. With another stride,
    // As<Engine::Bounds> would not line up with the elements, so nothing is culled.
    if (!boxes || !visible || !flagsBuffer || boxes->stride() != 24) return;
    const auto all = boxes->As<Engine::Bounds>();
    const auto flags = flagsBuffer->As<uint32_t>();
    const Engine::Matrix4x4 view = d.shader.GetMatrix(vId).value_or(Engine::Matrix4x4::identity);
    const Engine::Matrix4x4 projection = d.shader.GetMatrix(pId).value_or(Engine::Matrix4x4::identity);
    const FrustumPlanes frustum(projection * view);
    // The view matrix maps world to camera space, so the translation of its inverse is the
    // camera's world position.
    const Engine::Vector3 eye = view.inverse().GetPosition();
    const Engine::Vector4 camera(eye.x, eye.y, eye.z, 1);
    const float distance = d.Float(distanceId);
    const int64_t n = std::min<int64_t>(all.size(), flags.size());
    // Turns groups into object indices and clamps both ends to n. With 130 objects and a group
    // size of 64, group 2 covers 128 up to 130 instead of 192, so the rounded-up dispatch does not
    // run past the buffers.
    const int64_t begin = std::min<int64_t>(static_cast<int64_t>(d.firstGroup) * d.size.x, n);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(d.endGroup) * d.size.x, n);
    for (int64_t i = begin; i < end; ++i) {
        const Engine::Bounds& b = all[i];
        const bool seen =
            !viewCulling ||
            IsInstanceVisible(frustum, Engine::Vector4(b.center.x, b.center.y, b.center.z, 1),
                              Engine::Vector4(b.extents.x, b.extents.y, b.extents.z, 0), camera, distance);
        // The flag is written for hidden objects too, which clears a 1 left from the previous
        // frame. An active group uses the flags, a drawn group the appended list.
        flags[i] = seen ? 1u : 0u;
        if (seen) visible->Append(static_cast<uint32_t>(i));
    }
}

}  // namespace

// The names are the ones LateUpdate asks FindKernel for. The group size 64 has to equal
// kThreadsPerGroup, from which Draw works out the number of groups: a smaller size here would
// leave the last objects unculled. "Default" runs the same body without the visibility test, so
// drawn groups still receive a full index list.
void RegisterProceduralCullKernels() {
    Engine::ComputeKernels::Register(
        kProceduralCullProgram, "ViewCulling",
        {{64, 1, 1}, [](const Engine::ComputeDispatch& d) { ProceduralCull(d, true); }});
    Engine::ComputeKernels::Register(
        kProceduralCullProgram, "Default",
        {{64, 1, 1}, [](const Engine::ComputeDispatch& d) { ProceduralCull(d, false); }});
}

}  // namespace Kestrune::InstancedRendering
