#include "engine/render/compute_shader.h"

#include <stdexcept>

namespace Engine {

int ComputeShader::FindKernel(std::string_view name) const {
    for (size_t i = 0; i < kernels.size(); ++i)
        if (kernels[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& ComputeShader::KernelName(int kernel) const {
    static const std::string none;
    return kernel >= 0 && kernel < static_cast<int>(kernels.size()) ? kernels[kernel] : none;
}

void ComputeShader::SetMatrix(int id, const Matrix4x4& value) {
    for (auto& [key, m] : matrices_)
        if (key == id) {
            m = value;
            return;
        }
    matrices_.emplace_back(id, value);
}

std::optional<Matrix4x4> ComputeShader::GetMatrix(std::string_view name) const {
    const int id = ShaderProperty::PropertyToID(name);
    for (const auto& [key, m] : matrices_)
        if (key == id) return m;
    return std::nullopt;
}

void ComputeShader::SetTexture(int kernel, int id, Texture* texture) {
    if (kernel < 0 || kernel >= static_cast<int>(kernels.size()))
        throw std::out_of_range("ComputeShader '" + name() + "' has no kernel " + std::to_string(kernel));
    if (kernelTextures_.size() < kernels.size()) kernelTextures_.resize(kernels.size());
    kernelTextures_[kernel].SetTexture(id, texture);
}

Texture* ComputeShader::GetTexture(int kernel, std::string_view name) const {
    if (kernel < 0 || kernel >= static_cast<int>(kernelTextures_.size())) return nullptr;
    return kernelTextures_[kernel].GetTexture(ShaderProperty::PropertyToID(name));
}

}  // namespace Engine
