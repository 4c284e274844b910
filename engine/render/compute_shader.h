#pragma once
// ComputeShader: a named set of kernels with their parameters. Headless: kernels are not run;
// what was set and dispatched is kept, so tests read the parameters a feature passed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/material_properties.h"
#include "engine/render/shader_property.h"

namespace Engine {

class ComputeShader : public Object {
public:
    ComputeShader() = default;
    explicit ComputeShader(std::vector<std::string> kernels) : kernels(std::move(kernels)) {}

    // The kernels the shader offers, by index.
    std::vector<std::string> kernels;

    // The kernel's index; -1 when the shader has no such kernel.
    int FindKernel(std::string_view name) const;
    const std::string& KernelName(int kernel) const;

    void SetFloat(int id, float value) { values_.SetFloat(id, value); }
    void SetVector(int id, Vector4 value) { values_.SetVector(id, value); }
    void SetMatrix(int id, const Matrix4x4& value);
    void SetTexture(int kernel, int id, Texture* texture);
    void SetTexture(int kernel, std::string_view name, Texture* texture) {
        SetTexture(kernel, ShaderProperty::PropertyToID(name), texture);
    }

    std::optional<float> GetFloat(std::string_view name) const {
        return values_.GetFloat(ShaderProperty::PropertyToID(name));
    }
    std::optional<Vector4> GetVector(std::string_view name) const {
        return values_.GetVector(ShaderProperty::PropertyToID(name));
    }
    std::optional<Matrix4x4> GetMatrix(std::string_view name) const;
    Texture* GetTexture(int kernel, std::string_view name) const;

private:
    MaterialProperties values_;
    std::vector<std::pair<int, Matrix4x4>> matrices_;
    std::vector<MaterialProperties> kernelTextures_;
};

}  // namespace Engine
