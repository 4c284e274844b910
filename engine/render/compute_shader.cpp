/*
 * Keeps a process-wide table of kernel functions and runs them against the parameters stored on a
 * shader. The setters file values under property ids; Dispatch then checks the kernel index,
 * records the call, looks up the function and hands it ranges of thread groups. The function reads
 * its inputs back through ComputeDispatch, which forwards to the same shader, so parameters and
 * bindings must be set before Dispatch and left unchanged until it returns. Textures and buffers
 * are bound per kernel, while ints and matrices are shared by the whole shader.
 */
#include "engine/render/compute_shader.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Engine {
namespace {

// Keyed by (program, kernel); looked up with views, so a dispatch allocates nothing.
struct KernelKeyLess {
    using is_transparent = void;
    // Compares pairs of strings with pairs of views. The program decides first and the kernel name
    // only breaks a tie, so ("a", "z") sorts before ("b", "a").
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const int c = std::string_view(a.first).compare(std::string_view(b.first));
        return c != 0 ? c < 0 : std::string_view(a.second) < std::string_view(b.second);
    }
};

struct KernelTable {
    // Held only while byName is searched or changed; a kernel runs after Find has released it.
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<ComputeKernelDefinition>, KernelKeyLess>
        byName;
};

// The table is built on the first call, so a static initialiser elsewhere can register kernels
// whatever the initialisation order.
KernelTable& kernelTable() {
    static KernelTable table;
    return table;
}

}  // namespace

void ComputeKernels::Register(std::string_view program, std::string_view kernel,
                              ComputeKernelDefinition definition) {
    KernelTable& table = kernelTable();
    std::lock_guard lock(table.mutex);
    auto& slot = table.byName[std::pair<std::string, std::string>(program, kernel)];
    // Assigns into the existing object instead of replacing the unique_ptr, so a pointer that Find
    // returned earlier still points to a live definition.
    if (slot)
        *slot = std::move(definition);
    else
        slot = std::make_unique<ComputeKernelDefinition>(std::move(definition));
}

const ComputeKernelDefinition* ComputeKernels::Find(std::string_view program, std::string_view kernel) {
    KernelTable& table = kernelTable();
    std::lock_guard lock(table.mutex);
    auto it = table.byName.find(std::pair<std::string_view, std::string_view>(program, kernel));
    return it == table.byName.end() ? nullptr : it->second.get();
}

ComputeBuffer* ComputeDispatch::Buffer(int id) const {
    return shader.GetBuffer(kernel, id);
}

// The fallback applies only when the id was never set; a stored 0 comes back as 0.
float ComputeDispatch::Float(int id, float fallback) const {
    return shader.GetFloat(id).value_or(fallback);
}

int ComputeDispatch::Int(int id, int fallback) const {
    return shader.GetInt(id).value_or(fallback);
}

int ComputeShader::FindKernel(std::string_view name) const {
    for (size_t i = 0; i < kernels.size(); ++i)
        if (kernels[i] == name) return static_cast<int>(i);
    return -1;
}

// An index out of range yields a reference to a static empty string, so callers such as the frame
// log can format a bad index without an exception.
const std::string& ComputeShader::KernelName(int kernel) const {
    static const std::string none;
    return kernel >= 0 && kernel < static_cast<int>(kernels.size()) ? kernels[kernel] : none;
}

void ComputeShader::CheckKernel(const char* what, int kernel) const {
    if (kernel < 0 || kernel >= static_cast<int>(kernels.size()))
        throw std::out_of_range("ComputeShader." + std::string(what) + ": '" + name() + "' has no kernel " +
                                std::to_string(kernel));
}

// Indexes kernels without a range check, so callers must run CheckKernel first.
const ComputeKernelDefinition* ComputeShader::Definition(int kernel) const {
    return ComputeKernels::Find(program.empty() ? name() : program, kernels[kernel]);
}

ThreadGroupSize ComputeShader::GetKernelThreadGroupSizes(int kernel) const {
    CheckKernel("GetKernelThreadGroupSizes", kernel);
    const ComputeKernelDefinition* d = Definition(kernel);
    return d ? d->size : ThreadGroupSize{};
}

// Overwrites the entry of a known id, which keeps each id in the list at most once; GetInt can
// therefore stop at its first match.
void ComputeShader::SetInt(int id, int value) {
    for (auto& [key, v] : ints_)
        if (key == id) {
            v = value;
            return;
        }
    ints_.emplace_back(id, value);
}

std::optional<int> ComputeShader::GetInt(int id) const {
    for (const auto& [key, v] : ints_)
        if (key == id) return v;
    return std::nullopt;
}

void ComputeShader::SetMatrix(int id, const Matrix4x4& value) {
    for (auto& [key, m] : matrices_)
        if (key == id) {
            m = value;
            return;
        }
    matrices_.emplace_back(id, value);
}

std::optional<Matrix4x4> ComputeShader::GetMatrix(int id) const {
    for (const auto& [key, m] : matrices_)
        if (key == id) return m;
    return std::nullopt;
}

void ComputeShader::SetTexture(int kernel, int id, Texture* texture) {
    CheckKernel("SetTexture", kernel);
    // The table is sized on first use. kernels is public and may have grown since, so the size is
    // compared on each call; resizing keeps the earlier bindings.
    if (kernelTextures_.size() < kernels.size()) kernelTextures_.resize(kernels.size());
    kernelTextures_[kernel].SetTexture(id, texture);
}

Texture* ComputeShader::GetTexture(int kernel, std::string_view name) const {
    if (kernel < 0 || kernel >= static_cast<int>(kernelTextures_.size())) return nullptr;
    return kernelTextures_[kernel].GetTexture(ShaderProperty::PropertyToID(name));
}

void ComputeShader::SetBuffer(int kernel, int id, ComputeBuffer* buffer) {
    CheckKernel("SetBuffer", kernel);
    if (kernelBuffers_.size() < kernels.size()) kernelBuffers_.resize(kernels.size());
    for (auto& [key, b] : kernelBuffers_[kernel])
        if (key == id) {
            b = buffer;
            return;
        }
    kernelBuffers_[kernel].emplace_back(id, Ref<ComputeBuffer>(buffer));
}

ComputeBuffer* ComputeShader::GetBuffer(int kernel, int id) const {
    // The table stays empty until the first SetBuffer, so even a valid kernel index can lie beyond
    // its end.
    if (kernel < 0 || kernel >= static_cast<int>(kernelBuffers_.size())) return nullptr;
    for (const auto& [key, b] : kernelBuffers_[kernel])
        if (key == id) {
            ComputeBuffer* buffer = b.Get();
            return buffer && buffer->IsValid() ? buffer : nullptr;
        }
    return nullptr;
}

void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    CheckKernel("Dispatch", kernel);
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0)
        throw std::invalid_argument("ComputeShader.Dispatch: negative group count (" +
                                    std::to_string(groupsX) + ", " + std::to_string(groupsY) + ", " +
                                    std::to_string(groupsZ) + ")");
    // Recorded before the lookup, so a dispatch with no registered function or with zero groups
    // still counts. An invalid index or a negative count has thrown by now and leaves the record
    // as it was.
    ++dispatchCount_;
    lastDispatch_ = {kernel, groupsX, groupsY, groupsZ};
    const ComputeKernelDefinition* d = Definition(kernel);
    // Multiplied in 64 bits: 65536 x 65536 x 1 is 4294967296, which does not fit an int. The limit
    // below rejects it because group indices are ints.
    const int64_t total = static_cast<int64_t>(groupsX) * groupsY * groupsZ;
    if (!d || !d->run || total == 0) return;
    if (total > INT32_MAX) throw std::invalid_argument("ComputeShader.Dispatch: too many thread groups");
    const ComputeShader& self = *this;
    const int n = static_cast<int>(total);
    if (n == 1) {
        d->run(ComputeDispatch{self, kernel, groupsX, groupsY, groupsZ, d->size, 0, 1});
        return;
    }
    // Blocks until all ranges are done, which is why the lambda can capture locals by reference.
    // For 4 x 2 x 1 groups n is 8, and a split might be [0, 4) and [4, 8); index 5 is then x = 1,
    // y = 1.
    tbb::parallel_for(tbb::blocked_range<int>(0, n), [&](const tbb::blocked_range<int>& r) {
        d->run(ComputeDispatch{self, kernel, groupsX, groupsY, groupsZ, d->size, r.begin(), r.end()});
    });
}

}  // namespace Engine
