/*
 * Exercises compute work carried out by C++ functions registered as kernels: typed buffers with
 * bounds checks, append counters, dispatch over thread groups, recorded command buffers and
 * delayed readback. A shader finds its function through its program name and kernel name, and the
 * function finds its buffers and integers through property ids, so the names used for binding must
 * match those in the kernel. Appended results are counted in the buffer, and that count can be
 * copied into the arguments of an indirect draw. Tests that draw or read back need a Runtime,
 * whose steps mark the frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/async_readback.h"
#include "engine/render/command_buffer.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/shader_property.h"

namespace Engine {
namespace {

// Appends every index below "count" whose value in "input" is even; one thread per element.
void RegisterEvenKernel() {
    // The group size of 8 has to agree with the inner loop and with the group counts that callers
    // compute.
    ComputeKernels::Register("Tests/Even", "Main",
                             {{8, 1, 1}, [](const ComputeDispatch& d) {
                                  ComputeBuffer* in = d.Buffer(ShaderProperty::PropertyToID("input"));
                                  ComputeBuffer* out = d.Buffer(ShaderProperty::PropertyToID("output"));
                                  const int count = d.Int(ShaderProperty::PropertyToID("count"));
                                  const auto values = in->As<int>();
                                  // Handles only the range of groups passed in, so the kernel must
                                  // not assume that one call covers the whole dispatch.
                                  for (int g = d.firstGroup; g < d.endGroup; ++g)
                                      for (int t = 0; t < 8; ++t) {
                                          // Group 2, thread 3 is element 19.
                                          const int i = g * 8 + t;
                                          // The last group can reach past the data, so the index
                                          // is checked before the value is read.
                                          if (i < count && values[i] % 2 == 0) out->Append(i);
                                      }
                              }});
}

TEST(ComputeBufferTest, CopiesAreCheckedAgainstBothSides) {
    EXPECT_THROW(ComputeBuffer(0, 4), std::invalid_argument);
    EXPECT_THROW(ComputeBuffer(4, 0), std::invalid_argument);
    ComputeBuffer buffer(8, 4);
    std::vector<int> source{0, 1, 2, 3, 4, 5, 6, 7};
    buffer.SetData(source);
    std::vector<int> dest(6, -1);
    // The arguments are the start in the array, the start in the buffer and the number of
    // elements: buffer elements 5 to 7 go to slots 2 to 4, and the other slots keep -1.
    buffer.GetData(std::span<int>(dest), 2, 5, 3);
    EXPECT_EQ(dest, (std::vector<int>{-1, -1, 5, 6, 7, -1}));
    EXPECT_THROW(buffer.GetData(std::span<int>(dest), 4, 5, 3), std::out_of_range);  // past the array
    EXPECT_THROW(buffer.GetData(std::span<int>(dest), 0, 6, 3), std::out_of_range);  // past the buffer
    // Starting at buffer element 1, 8 values would need 9 elements.
    EXPECT_THROW(buffer.SetData(std::span<const int>(source), 0, 1, 8), std::out_of_range);
    // Two doubles are 16 bytes and would fit into the 32, so it is the 8-byte element against the
    // stride of 4 that is refused.
    EXPECT_THROW(buffer.SetData(std::vector<double>(2)), std::invalid_argument);  // does not fit the stride
    ComputeBuffer args(1, 20, ComputeBufferType::IndirectArguments);
    args.SetData(std::vector<uint32_t>{1, 2, 3, 4, 5});  // five values in one 20-byte element
    EXPECT_EQ(args.As<uint32_t>()[4], 5u);
    // Six values need 24 bytes, more than the 20 available.
    EXPECT_THROW(args.SetData(std::vector<uint32_t>(6)), std::out_of_range);
    EXPECT_EQ(buffer.As<int>()[7], 7);
    buffer.Release();
    EXPECT_THROW(buffer.SetData(source), std::logic_error);
}

TEST(ComputeBufferTest, AppendCounterIsCappedAndCopiedIntoArguments) {
    ComputeBuffer append(3, 4, ComputeBufferType::Append);
    // The fourth value finds the buffer full and is dropped; the counter stays at 3 and 12 remains
    // the last element.
    for (uint32_t v : {10u, 11u, 12u, 13u}) append.Append(v);
    EXPECT_EQ(append.counterValue(), 3u);
    EXPECT_EQ(append.As<uint32_t>()[2], 12u);
    ComputeBuffer args(5, 4, ComputeBufferType::IndirectArguments);
    // The offset is in bytes, so 4 means the second 32-bit value.
    ComputeBuffer::CopyCount(append, args, 4);
    EXPECT_EQ(args.As<uint32_t>()[1], 3u);
    // Offset 2 is not a multiple of 4, and offset 20 in the next check is the end of the 20-byte
    // buffer, leaving no room for the count.
    EXPECT_THROW(ComputeBuffer::CopyCount(append, args, 2), std::invalid_argument);
    EXPECT_THROW(ComputeBuffer::CopyCount(append, args, 20), std::invalid_argument);
    append.SetCounterValue(0);
    EXPECT_EQ(append.counterValue(), 0u);
}

TEST(ComputeShaderTest, DispatchRunsTheRegisteredKernelOverEveryGroup) {
    RegisterEvenKernel();
    ComputeShader shader({"Main"});
    shader.program = "Tests/Even";
    const int kernel = shader.FindKernel("Main");
    EXPECT_EQ(shader.GetKernelThreadGroupSizes(kernel).x, 8u);
    const int n = 10'001;
    std::vector<int> values(n);
    // Gives values from 0 to 12 in a scattered order, so even and odd ones are mixed across the
    // groups.
    for (int i = 0; i < n; ++i) values[i] = i * 7 % 13;
    ComputeBuffer in(n, 4), out(n, 4, ComputeBufferType::Append);
    in.SetData(values);
    shader.SetBuffer(kernel, "input", &in);
    shader.SetBuffer(kernel, "output", &out);
    shader.SetInt("count", n);
    // Rounds up to whole groups: 10001 elements need 1251 groups, which is 10008 threads, and the
    // kernel skips the 7 extra ones.
    shader.Dispatch(kernel, (n + 7) / 8, 1, 1);
    // Only the elements below the counter were written by the kernel; the rest of the buffer is
    // left out.
    std::vector<uint32_t> got(out.As<uint32_t>().begin(), out.As<uint32_t>().begin() + out.counterValue());
    // Append order is not part of the contract, so the result is sorted before comparing.
    std::sort(got.begin(), got.end());
    std::vector<uint32_t> expected;
    for (int i = 0; i < n; ++i)
        if (values[i] % 2 == 0) expected.push_back(i);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(shader.dispatchCount(), 1);
    EXPECT_EQ(shader.lastDispatch().x, (n + 7) / 8);
    EXPECT_THROW(shader.Dispatch(1, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(shader.Dispatch(kernel, -1, 1, 1), std::invalid_argument);
    // A kernel without a registered function is recorded only.
    ComputeShader content({"Other"});
    // The group count is kept for lastDispatch although nothing runs, and the thread group size
    // falls back to 1.
    content.Dispatch(0, 3, 1, 1);
    EXPECT_EQ(content.lastDispatch().x, 3);
    EXPECT_EQ(content.GetKernelThreadGroupSizes(0).x, 1u);
}

TEST(ComputeShaderTest, CommandBuffersResetDispatchCopyAndDrawInOrder) {
    RegisterEvenKernel();
    Runtime runtime;
    runtime.Step();
    ComputeShader shader({"Main"});
    shader.program = "Tests/Even";
    ComputeBuffer in(16, 4), out(16, 4, ComputeBufferType::Append),
        args(5, 4, ComputeBufferType::IndirectArguments);
    std::vector<int> values(16);
    for (int i = 0; i < 16; ++i) values[i] = i;
    in.SetData(values);
    // A leftover count above the capacity of 16. Unless the recorded reset runs before the
    // dispatch, the instance count below cannot come out right.
    out.SetCounterValue(99);
    Mesh mesh;
    Material material("Tests/Instanced");
    CommandBuffer cmd("cull");
    cmd.SetComputeBufferParam(&shader, 0, ShaderProperty::PropertyToID("input"), &in);
    cmd.SetComputeBufferParam(&shader, 0, ShaderProperty::PropertyToID("output"), &out);
    cmd.SetComputeIntParam(&shader, ShaderProperty::PropertyToID("count"), 16);
    cmd.SetBufferCounterValue(&out, 0);
    // Two groups of 8 threads cover the 16 values, of which 8 are even.
    cmd.DispatchCompute(&shader, 0, 2, 1, 1);
    // Must follow the dispatch, as it takes the counter at that moment. Byte 4 is the instance
    // count in the draw arguments.
    cmd.CopyCounterValue(&out, &args, 4);
    cmd.DrawMeshInstancedIndirect(&mesh, 0, &material, &args, 0);
    RenderDevice device;
    // The commands above were only recorded; they take effect here, in the order of recording.
    device.Execute(cmd);
    ASSERT_EQ(Graphics::InstancedDraws().size(), 1u);
    EXPECT_EQ(Graphics::InstancedDraws()[0].instanceCount(), 8u);
    EXPECT_EQ(Graphics::InstancedDraws()[0].material.Get(), &material);
    runtime.Step();
    EXPECT_TRUE(Graphics::InstancedDraws().empty());  // the next frame starts a new list
    // Large enough for the arguments but not created as IndirectArguments, so the draw must refuse
    // it.
    ComputeBuffer plain(5, 4);
    EXPECT_THROW(Graphics::DrawMeshInstancedIndirect(&mesh, 0, &material, Bounds(), plain),
                 std::invalid_argument);
}

TEST(AsyncReadbackTest, AnswersAtALaterFrameWithTheContentOfTheRequest) {
    Runtime runtime;
    runtime.Step();
    ComputeBuffer buffer(3, 4);
    buffer.SetData(std::vector<uint32_t>{1, 2, 3});
    std::vector<uint32_t> got;
    bool answered = false;
    // The lambda writes to locals by reference, so they have to outlive the step that delivers the
    // answer.
    AsyncGPUReadback::Request(buffer, [&](const AsyncGPUReadbackRequest& r) {
        answered = true;
        EXPECT_FALSE(r.hasError);
        got.assign(r.GetData<uint32_t>().begin(), r.GetData<uint32_t>().end());
    });
    buffer.SetData(std::vector<uint32_t>{7, 8, 9});  // later work does not change the answer
    EXPECT_FALSE(answered);
    runtime.Step();
    EXPECT_TRUE(answered);
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 2, 3}));
    buffer.Release();
    bool failed = false;
    // A released buffer is answered with an error inside the call itself, so no further step is
    // needed.
    AsyncGPUReadback::Request(buffer, [&](const AsyncGPUReadbackRequest& r) { failed = r.hasError; });
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace Engine
