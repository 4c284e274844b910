#pragma once
// Compute kernels of the CPU device: C++ functions registered under a program name and a kernel
// name with their thread-group size. ComputeShader::Dispatch runs the registered function over
// the dispatched thread groups, spread over oneTBB workers; a kernel without a registered
// function is recorded only. Register programs at start-up, before dispatching.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class ComputeBuffer;
class ComputeShader;

struct ThreadGroupSize {
    uint32_t x = 1, y = 1, z = 1;
};

// What one call of a kernel function sees: the shader with its parameters and the kernel's
// bound buffers, the dispatch's group counts, and the range [firstGroup, endGroup) of group
// indices (x fastest, then y, then z) the call runs. Calls for disjoint ranges run in parallel.
struct ComputeDispatch {
    const ComputeShader& shader;
    int kernel;
    int groupsX, groupsY, groupsZ;
    ThreadGroupSize size;
    int firstGroup, endGroup;

    // The buffer bound to the kernel under the property (null when none or released).
    ComputeBuffer* Buffer(int id) const;
    float Float(int id, float fallback = 0) const;
    int Int(int id, int fallback = 0) const;
};

using ComputeKernelFunction = std::function<void(const ComputeDispatch&)>;

struct ComputeKernelDefinition {
    ThreadGroupSize size;
    ComputeKernelFunction run;
};

class ComputeKernels {
public:
    // Registers (or replaces) the kernel `kernel` of the program `program`.
    static void Register(std::string_view program, std::string_view kernel,
                         ComputeKernelDefinition definition);
    // The registered kernel, or null. The pointer stays valid for the process.
    static const ComputeKernelDefinition* Find(std::string_view program, std::string_view kernel);
};

}  // namespace Engine
