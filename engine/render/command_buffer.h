#pragma once
// CommandBuffer: a recorded list of rendering commands, executed in order when a render context
// (or Graphics) executes the buffer. Recording copies plain values only, so a warm buffer that is
// cleared and refilled allocates nothing. CommandBufferPool hands out reusable buffers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/render_target.h"
#include "engine/render/render_texture.h"

namespace Engine {

class ComputeBuffer;
class ComputeShader;
class Material;
class Mesh;

enum class CommandType {
    ClearRenderTarget,
    SetRenderTarget,
    SetGlobalFloat,
    SetGlobalVector,
    SetGlobalTexture,
    Blit,
    CopyTexture,
    GetTemporaryRT,
    ReleaseTemporaryRT,
    SetComputeFloatParam,
    SetComputeVectorParam,
    SetComputeMatrixParam,
    SetComputeTextureParam,
    DispatchCompute,
    EnableShaderKeyword,
    DisableShaderKeyword,
    BeginSample,
    EndSample,
    SetComputeIntParam,
    SetComputeBufferParam,
    SetBufferCounterValue,
    CopyCounterValue,
    DrawMeshInstancedIndirect,
};

struct Command {
    CommandType type = CommandType::BeginSample;
    int id = -1;      // shader property, keyword or sample name id
    int pass = -1;    // material pass (Blit)
    int kernel = -1;  // compute kernel
    int x = 0, y = 0, z = 0;
    bool clearColor = false, clearDepth = false;
    float value = 0;
    Vector4 vector;
    Matrix4x4 matrix;
    Color color;
    RenderTargetIdentifier a, b;  // source and destination, colour and depth, or the bound texture
    Material* material = nullptr;
    ComputeShader* compute = nullptr;
    ComputeBuffer* buffer = nullptr;   // bound, counted or argument buffer
    ComputeBuffer* buffer2 = nullptr;  // destination of a counter copy
    Mesh* mesh = nullptr;
    int layer = 0;
    RenderTextureDescriptor descriptor;
    FilterMode filter = FilterMode::Point;
};

class CommandBuffer {
public:
    CommandBuffer() = default;
    explicit CommandBuffer(std::string_view name) : name_(name) {}

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_.assign(name.data(), name.size()); }
    const std::vector<Command>& commands() const { return commands_; }
    // Drops the recorded commands (the buffer keeps its memory).
    void Clear() { commands_.clear(); }

    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    void SetRenderTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth = {});
    void SetGlobalFloat(int id, float value);
    void SetGlobalVector(int id, Vector4 value);
    void SetGlobalColor(int id, Color value) { SetGlobalVector(id, static_cast<Vector4>(value)); }
    // An invalid identifier binds no texture to the name.
    void SetGlobalTexture(int id, RenderTargetIdentifier texture);
    // Through `material` pass `pass` (-1: every pass), or a plain copy without a material.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material = nullptr,
              int pass = -1);
    void CopyTexture(RenderTargetIdentifier source, RenderTargetIdentifier dest);
    // A temporary texture of the camera, bound globally under `id` while it exists.
    void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor,
                        FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int id);
    void SetComputeFloatParam(ComputeShader* shader, int id, float value);
    void SetComputeVectorParam(ComputeShader* shader, int id, Vector4 value);
    void SetComputeMatrixParam(ComputeShader* shader, int id, const Matrix4x4& value);
    void SetComputeTextureParam(ComputeShader* shader, int kernel, int id, RenderTargetIdentifier texture);
    void DispatchCompute(ComputeShader* shader, int kernel, int groupsX, int groupsY, int groupsZ);
    void SetComputeIntParam(ComputeShader* shader, int id, int value);
    void SetComputeBufferParam(ComputeShader* shader, int kernel, int id, ComputeBuffer* buffer);
    void SetBufferCounterValue(ComputeBuffer* buffer, uint32_t counterValue);
    // Copies the counter of `source` into `dest` at byte offset `destOffset`.
    void CopyCounterValue(ComputeBuffer* source, ComputeBuffer* dest, int destOffset);
    // An indirect instanced draw of `mesh`'s submesh with the arguments at `argsOffset`
    // (recorded by Graphics::DrawMeshInstancedIndirect when executed).
    void DrawMeshInstancedIndirect(Mesh* mesh, int submesh, Material* material, ComputeBuffer* bufferWithArgs,
                                   int argsOffset = 0);
    void EnableShaderKeyword(std::string_view keyword);
    void DisableShaderKeyword(std::string_view keyword);
    void BeginSample(std::string_view name);
    void EndSample(std::string_view name);

private:
    Command& Add(CommandType type);
    std::string name_;
    std::vector<Command> commands_;
};

// BeginSample at construction, EndSample at destruction.
class ProfilingScope {
public:
    ProfilingScope(CommandBuffer& cmd, std::string_view name) : cmd_(cmd), name_(name) {
        cmd_.BeginSample(name_);
    }
    ~ProfilingScope() { cmd_.EndSample(name_); }
    ProfilingScope(const ProfilingScope&) = delete;
    ProfilingScope& operator=(const ProfilingScope&) = delete;

private:
    CommandBuffer& cmd_;
    std::string_view name_;
};

// Reusable command buffers. Get names the buffer; Release clears it and takes it back.
class CommandBufferPool {
public:
    static CommandBuffer* Get(std::string_view name = {});
    static void Release(CommandBuffer* buffer);
};

}  // namespace Engine
