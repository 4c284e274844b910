#pragma once
// ComputeShader: a named set of kernels with their parameters (floats, ints, vectors, matrices,
// textures and buffers). Dispatch runs the C++ function registered for the kernel under the
// shader's program (ComputeKernels; the program is `program`, or the shader's name when empty)
// and records every dispatch, so tests read what a feature passed and dispatched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/compute_kernel.h"
#include "engine/render/material_properties.h"
#include "engine/render/shader_property.h"

namespace Engine {

class ComputeShader : public Object {
public:
    ComputeShader() = default;
    explicit ComputeShader(std::vector<std::string> kernels) : kernels(std::move(kernels)) {}

    // The kernels the shader offers, by index.
    std::vector<std::string> kernels;
    // The registered program whose kernels run (empty: the shader's name).
    std::string program;

    // The kernel's index; -1 when the shader has no such kernel.
    int FindKernel(std::string_view name) const;
    const std::string& KernelName(int kernel) const;
    bool HasKernel(std::string_view name) const { return FindKernel(name) >= 0; }
    // The kernel's thread-group size: the registered one, (1, 1, 1) for a kernel without a
    // registered function. Throws std::out_of_range for an invalid kernel index.
    ThreadGroupSize GetKernelThreadGroupSizes(int kernel) const;

    void SetFloat(int id, float value) { values_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(ShaderProperty::PropertyToID(name), value); }
    void SetInt(int id, int value);
    void SetInt(std::string_view name, int value) { SetInt(ShaderProperty::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { values_.SetVector(id, value); }
    void SetVector(std::string_view name, Vector4 value) {
        SetVector(ShaderProperty::PropertyToID(name), value);
    }
    void SetMatrix(int id, const Matrix4x4& value);
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        SetMatrix(ShaderProperty::PropertyToID(name), value);
    }
    void SetTexture(int kernel, int id, Texture* texture);
    void SetTexture(int kernel, std::string_view name, Texture* texture) {
        SetTexture(kernel, ShaderProperty::PropertyToID(name), texture);
    }
    // Binds a buffer to a kernel; throws std::out_of_range for an invalid kernel index.
    void SetBuffer(int kernel, int id, ComputeBuffer* buffer);
    void SetBuffer(int kernel, std::string_view name, ComputeBuffer* buffer) {
        SetBuffer(kernel, ShaderProperty::PropertyToID(name), buffer);
    }

    std::optional<float> GetFloat(int id) const { return values_.GetFloat(id); }
    std::optional<float> GetFloat(std::string_view name) const {
        return GetFloat(ShaderProperty::PropertyToID(name));
    }
    std::optional<int> GetInt(int id) const;
    std::optional<int> GetInt(std::string_view name) const {
        return GetInt(ShaderProperty::PropertyToID(name));
    }
    std::optional<Vector4> GetVector(int id) const { return values_.GetVector(id); }
    std::optional<Vector4> GetVector(std::string_view name) const {
        return values_.GetVector(ShaderProperty::PropertyToID(name));
    }
    std::optional<Matrix4x4> GetMatrix(int id) const;
    std::optional<Matrix4x4> GetMatrix(std::string_view name) const {
        return GetMatrix(ShaderProperty::PropertyToID(name));
    }
    Texture* GetTexture(int kernel, std::string_view name) const;
    // The buffer bound to the kernel (null when none, released or destroyed).
    ComputeBuffer* GetBuffer(int kernel, int id) const;
    ComputeBuffer* GetBuffer(int kernel, std::string_view name) const {
        return GetBuffer(kernel, ShaderProperty::PropertyToID(name));
    }

    // Runs the kernel over groupsX x groupsY x groupsZ thread groups (recorded only without a
    // registered function). Throws std::out_of_range for an invalid kernel index and
    // std::invalid_argument for a negative group count.
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

    struct DispatchRecord {
        int kernel = -1;
        int x = 0, y = 0, z = 0;
    };
    // Every dispatch so far, and the last one.
    int dispatchCount() const { return dispatchCount_; }
    DispatchRecord lastDispatch() const { return lastDispatch_; }

private:
    void CheckKernel(const char* what, int kernel) const;
    const ComputeKernelDefinition* Definition(int kernel) const;

    MaterialProperties values_;
    std::vector<std::pair<int, int>> ints_;
    std::vector<std::pair<int, Matrix4x4>> matrices_;
    std::vector<MaterialProperties> kernelTextures_;
    std::vector<std::vector<std::pair<int, Ref<ComputeBuffer>>>> kernelBuffers_;
    int dispatchCount_ = 0;
    DispatchRecord lastDispatch_;
};

}  // namespace Engine
