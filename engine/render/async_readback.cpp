/*
 * Offers buffer readback with a callback: Request copies the bytes at once and posts the delivery
 * to the runtime's executor. A failed request calls back before Request returns.
 */
#include "engine/render/async_readback.h"

#include <exception>
#include <memory>

#include "engine/async/main_thread_executor.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/render/compute_buffer.h"

namespace Engine {
namespace {

// Keeps a std::exception thrown by the callback from reaching the executor or the caller; other
// thrown types pass through.
void Deliver(const AsyncGPUReadback::Callback& callback, const AsyncGPUReadbackRequest& request) {
    try {
        callback(request);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

}  // namespace

void AsyncGPUReadback::Request(const ComputeBuffer& buffer, Callback callback) {
    auto request = std::make_shared<AsyncGPUReadbackRequest>();
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime || !buffer.IsValid()) {
        request->hasError = true;
        request->done = true;
        if (callback) Deliver(callback, *request);
        return;
    }
    // Copied now, so later writes to the buffer do not alter the result.
    request->data.assign(buffer.bytes().begin(), buffer.bytes().end());
    runtime->executor().Post([request, callback = std::move(callback)] {
        request->done = true;
        if (callback) Deliver(callback, *request);
    });
}

}  // namespace Engine
