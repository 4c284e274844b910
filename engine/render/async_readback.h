#pragma once
// AsyncGPUReadback: reads a buffer back from the device without waiting. The buffer's content is
// taken when the request is made (after the work submitted before it) and the callback runs on
// the main thread at a later frame's drain of the runtime's executor. Without a runtime, or for a
// released buffer, the callback runs at once with an error.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace Engine {

class ComputeBuffer;

class AsyncGPUReadbackRequest {
public:
    bool hasError = false;
    bool done = false;
    // The bytes read.
    std::span<const std::byte> bytes() const { return data; }
    // The bytes read as T (the count rounds down).
    template <class T>
    std::span<const T> GetData() const {
        return {reinterpret_cast<const T*>(data.data()), data.size() / sizeof(T)};
    }

    std::vector<std::byte> data;
};

class AsyncGPUReadback {
public:
    using Callback = std::function<void(const AsyncGPUReadbackRequest&)>;
    static void Request(const ComputeBuffer& buffer, Callback callback);
};

}  // namespace Engine
