/*
 * Pairs each GPU buffer with a wrapper that is listed in one process-wide registry from
 * construction to destruction. The registry holds plain pointers and owns nothing; Dispose frees
 * the GPU side but leaves the wrapper listed. The list has no lock, so wrappers must not be made
 * or destroyed on two threads at once.
 */
#include "kestrune/rendering/instancing/graphics_buffer.h"

#include <algorithm>
#include <stdexcept>

namespace Lurin::Graphics {
namespace {

std::vector<Buffer*>& registry() {
    // Built on first use, inside the first wrapper's constructor, so it outlives even wrappers
    // with static storage, whose destructors still need it.
    static std::vector<Buffer*> all;
    return all;
}

}  // namespace

int Buffer::SizeOf(ElementType type) {
    switch (type) {
        case ElementType::UInt32:
        case ElementType::Int32:
        case ElementType::Float:
            return 4;
        case ElementType::Vector2:
            return 8;
        case ElementType::Vector3:
            return 12;
        case ElementType::Vector4:
            return 16;
        case ElementType::Matrix4x4:
            return 64;
        case ElementType::Bounds:
            return 24;
    }
    throw std::invalid_argument("Lurin.Graphics.Buffer: unsupported element type");
}

Buffer::Buffer(int count, ElementType type, Engine::ComputeBufferType kind)
    : Buffer(count, SizeOf(type), kind) {}

// When creating the engine buffer throws, the body never runs and no dangling pointer gets listed.
Buffer::Buffer(int count, int stride, Engine::ComputeBufferType kind)
    : buffer_(std::make_unique<Engine::ComputeBuffer>(count, stride, kind)), count_(count), stride_(stride) {
    registry().push_back(this);
}

Buffer::~Buffer() {
    Dispose();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Buffer::Dispose() {
    if (!buffer_) return;
    buffer_->Release();
    // The null pointer turns later calls into no-ops; count and stride keep their values.
    buffer_.reset();
}

void Buffer::Dispose(std::span<Buffer* const> buffers) {
    for (Buffer* b : buffers)
        if (b) b->Dispose();
}

void Buffer::DisposeAll() {
    // Dispose never changes the registry, so the iteration stays valid.
    for (Buffer* b : registry()) b->Dispose();
}

const std::vector<Buffer*>& Buffer::buffers() {
    return registry();
}

Engine::ComputeBuffer& Buffer::Live() const {
    if (!buffer_) throw std::logic_error("Lurin.Graphics.Buffer: the buffer was disposed");
    return *buffer_;
}

}  // namespace Lurin::Graphics
