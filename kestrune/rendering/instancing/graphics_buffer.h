#pragma once
// Lurin::Graphics::Buffer: the owner of one GPU buffer. It derives the element size from an
// element type (or takes a stride), keeps count and size, and is listed in a class-wide registry
// while it exists, so that every live buffer can be freed at once. Copies between arrays and the
// buffer are checked against both sides (std::out_of_range) by the engine buffer.
#include <memory>
#include <span>
#include <vector>

#include "engine/render/compute_buffer.h"

namespace Lurin::Graphics {

enum class ElementType { UInt32, Int32, Float, Vector2, Vector3, Vector4, Matrix4x4, Bounds };

class Buffer {
public:
    // The element size of a type: 4, 4, 4, 8, 12, 16, 64, 24 bytes.
    static int SizeOf(ElementType type);

    Buffer(int count, ElementType type, Engine::ComputeBufferType kind);
    Buffer(int count, int stride, Engine::ComputeBufferType kind);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // The GPU buffer; null after Dispose.
    Engine::ComputeBuffer* target() const { return buffer_.get(); }
    int Count() const { return count_; }
    int Stride() const { return stride_; }

    // Releases the GPU buffer (once).
    void Dispose();
    static void Dispose(std::span<Buffer* const> buffers);
    // Disposes every registered wrapper (already disposed ones stay as they are).
    static void DisposeAll();
    // The wrappers that exist, in order of making.
    static const std::vector<Buffer*>& buffers();

    template <class T>
    void GetData(std::span<T> array) const {
        Live().GetData(array);
    }
    template <class T>
    void GetData(std::span<T> array, int managedBufferStartIndex, int computeBufferStartIndex,
                 int count) const {
        Live().GetData(array, managedBufferStartIndex, computeBufferStartIndex, count);
    }
    template <class T>
    void SetData(std::span<const T> array) {
        Live().SetData(array);
    }
    template <class T>
    void SetData(const std::vector<T>& array) {
        Live().SetData(std::span<const T>(array));
    }
    template <class T>
    void SetData(std::span<const T> array, int managedBufferStartIndex, int computeBufferStartIndex,
                 int count) {
        Live().SetData(array, managedBufferStartIndex, computeBufferStartIndex, count);
    }
    void SetCounterValue(uint32_t counterValue) { Live().SetCounterValue(counterValue); }

private:
    Engine::ComputeBuffer& Live() const;

    std::unique_ptr<Engine::ComputeBuffer> buffer_;
    int count_;
    int stride_;
};

}  // namespace Lurin::Graphics
