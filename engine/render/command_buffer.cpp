/*
 * Records rendering work as plain Command values and recycles the buffers that hold them. Each
 * recording method appends one command through Add and fills in the fields its type uses; nothing
 * is executed here. A pooled buffer goes from Get through recording and execution to Release,
 * which empties it for the next Get. Materials, meshes, shaders and compute buffers are held as
 * raw pointers, so recording does not keep them alive.
 */
#include "engine/render/command_buffer.h"

#include <memory>

#include "engine/render/shader_property.h"

namespace Engine {

// Appends a command whose other fields hold their defaults, so callers set only what they need.
// The reference points into the vector and may dangle after the next Add, so finish filling one
// command before adding another.
Command& CommandBuffer::Add(CommandType type) {
    Command& c = commands_.emplace_back();
    c.type = type;
    return c;
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    Command& c = Add(CommandType::ClearRenderTarget);
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = backgroundColor;
}

// Field a carries the colour target and b the depth target; the blit and copy commands use the
// same pair as source and destination.
void CommandBuffer::SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth) {
    Command& c = Add(CommandType::SetRenderTarget);
    c.a = color;
    c.b = depth;
}

void CommandBuffer::SetGlobalFloat(int id, float value) {
    Command& c = Add(CommandType::SetGlobalFloat);
    c.id = id;
    c.value = value;
}

void CommandBuffer::SetGlobalVector(int id, Vector4 value) {
    Command& c = Add(CommandType::SetGlobalVector);
    c.id = id;
    c.vector = value;
}

void CommandBuffer::SetGlobalTexture(int id, RenderTargetIdentifier texture) {
    Command& c = Add(CommandType::SetGlobalTexture);
    c.id = id;
    c.a = texture;
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material,
                         int pass) {
    Command& c = Add(CommandType::Blit);
    c.a = source;
    c.b = dest;
    c.material = material;
    c.pass = pass;
}

void CommandBuffer::CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier dest) {
    Command& c = Add(CommandType::CopyTexture);
    c.a = source;
    c.b = dest;
}

void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor, FilterMode filter) {
    Command& c = Add(CommandType::GetTemporaryRT);
    c.id = id;
    c.descriptor = descriptor;
    c.filter = filter;
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
    Add(CommandType::ReleaseTemporaryRT).id = id;
}

void CommandBuffer::SetComputeFloatParam(ComputeShader* shader, int id, float value) {
    Command& c = Add(CommandType::SetComputeFloatParam);
    c.compute = shader;
    c.id = id;
    c.value = value;
}

void CommandBuffer::SetComputeVectorParam(ComputeShader* shader, int id, Vector4 value) {
    Command& c = Add(CommandType::SetComputeVectorParam);
    c.compute = shader;
    c.id = id;
    c.vector = value;
}

// The matrix is copied into the command, so the caller may change its own afterwards without
// affecting the recording.
void CommandBuffer::SetComputeMatrixParam(ComputeShader* shader, int id, const Matrix4x4& value) {
    Command& c = Add(CommandType::SetComputeMatrixParam);
    c.compute = shader;
    c.id = id;
    c.matrix = value;
}

void CommandBuffer::SetComputeTextureParam(ComputeShader* shader, int kernel, int id,
                                           RenderTargetIdentifier texture) {
    Command& c = Add(CommandType::SetComputeTextureParam);
    c.compute = shader;
    c.kernel = kernel;
    c.id = id;
    c.a = texture;
}

void CommandBuffer::DispatchCompute(ComputeShader* shader, int kernel, int groupsX, int groupsY,
                                    int groupsZ) {
    Command& c = Add(CommandType::DispatchCompute);
    c.compute = shader;
    c.kernel = kernel;
    c.x = groupsX;
    c.y = groupsY;
    c.z = groupsZ;
}

// The integer travels in x, the field that holds the group count in a dispatch; the command type
// decides how x is read.
void CommandBuffer::SetComputeIntParam(ComputeShader* shader, int id, int value) {
    Command& c = Add(CommandType::SetComputeIntParam);
    c.compute = shader;
    c.id = id;
    c.x = value;
}

void CommandBuffer::SetComputeBufferParam(ComputeShader* shader, int kernel, int id, ComputeBuffer* buffer) {
    Command& c = Add(CommandType::SetComputeBufferParam);
    c.compute = shader;
    c.kernel = kernel;
    c.id = id;
    c.buffer = buffer;
}

void CommandBuffer::SetBufferCounterValue(ComputeBuffer* buffer, uint32_t counterValue) {
    Command& c = Add(CommandType::SetBufferCounterValue);
    c.buffer = buffer;
    // The unsigned value is stored in a signed field. Large values turn negative, for example
    // 4294967295 becomes -1, and casting back to uint32_t restores them.
    c.x = static_cast<int>(counterValue);
}

void CommandBuffer::CopyCounterValue(ComputeBuffer* source, ComputeBuffer* dest, int destOffset) {
    Command& c = Add(CommandType::CopyCounterValue);
    c.buffer = source;
    c.buffer2 = dest;
    c.x = destOffset;
}

// The submesh index is stored in pass, which holds a material pass for blits, and the arguments
// offset in x. Code that reads these fields must check the command type first.
void CommandBuffer::DrawMeshInstancedIndirect(Mesh* mesh, int submesh, Material* material,
                                              ComputeBuffer* bufferWithArgs, int argsOffset) {
    Command& c = Add(CommandType::DrawMeshInstancedIndirect);
    c.mesh = mesh;
    c.pass = submesh;
    c.material = material;
    c.buffer = bufferWithArgs;
    c.x = argsOffset;
}

// The keyword is turned into an integer id from the same name table as shader properties, so the
// command keeps no reference to the caller's text.
void CommandBuffer::EnableShaderKeyword(std::string_view keyword) {
    Add(CommandType::EnableShaderKeyword).id = ShaderProperty::PropertyToID(keyword);
}

void CommandBuffer::DisableShaderKeyword(std::string_view keyword) {
    Add(CommandType::DisableShaderKeyword).id = ShaderProperty::PropertyToID(keyword);
}

void CommandBuffer::BeginSample(std::string_view name) {
    Add(CommandType::BeginSample).id = ShaderProperty::PropertyToID(name);
}

void CommandBuffer::EndSample(std::string_view name) {
    Add(CommandType::EndSample).id = ShaderProperty::PropertyToID(name);
}

namespace {

// The list all owns every buffer the pool created and does not shrink, while free holds non-owning
// pointers to the idle ones.
struct BufferPool {
    std::vector<std::unique_ptr<CommandBuffer>> all;
    std::vector<CommandBuffer*> free;
};

BufferPool& bufferPool() {
    static BufferPool pool;
    return pool;
}

}  // namespace

// Reuses the most recently released buffer, or creates one when none is idle. The pool keeps
// ownership, so callers hand the buffer back with Release and must not delete it.
CommandBuffer* CommandBufferPool::Get(std::string_view name) {
    BufferPool& pool = bufferPool();
    CommandBuffer* buffer;
    if (pool.free.empty()) {
        buffer = pool.all.emplace_back(std::make_unique<CommandBuffer>()).get();
        // Makes room for every buffer to be idle at once, so the push_back in Release does not
        // have to allocate: with three buffers created, free can hold three.
        pool.free.reserve(pool.all.size());
    } else {
        buffer = pool.free.back();
        pool.free.pop_back();
    }
    // Set on reuse as well, because Release clears the commands but leaves the old name.
    buffer->SetName(name);
    return buffer;
}

// Accepts null. Otherwise pass a buffer obtained from Get, once per Get, and stop using it
// afterwards: the free list is not searched for duplicates, and a buffer listed twice would be
// handed to two callers.
void CommandBufferPool::Release(CommandBuffer* buffer) {
    if (!buffer) return;
    buffer->Clear();
    bufferPool().free.push_back(buffer);
}

}  // namespace Engine
