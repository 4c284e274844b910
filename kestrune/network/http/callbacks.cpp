/*
 * Runs user callbacks for the HTTP code behind a catch-all. Each Invoke function skips an empty
 * delegate and hands the call to Guarded, which runs it on the calling thread and turns an
 * exception into a log line through Describe.
 */
#include "kestrune/network/http/callbacks.h"

#include "engine/async/error_handler.h"
#include "engine/log/debug.h"

namespace Kestrune::Network::Http {
namespace {

template <class F>
void Guarded(const char* what, F&& call) noexcept {
    try {
        call();
    } catch (...) {
        // Building the message allocates and can throw as well. The inner try drops that second
        // exception, because one leaving this noexcept function would end the process.
        try {
            Engine::Debug::LogError(std::string("HTTP ") + what + " callback threw: " +
                                    Describe(std::current_exception()));
        } catch (...) {
        }
    }
}

}  // namespace

std::string Describe(std::exception_ptr failure) { return failure ? Engine::DescribeException(failure) : std::string(); }

void InvokeResponse(const OnResponseDelegate& callback, std::exception_ptr failure, const std::string& text,
                    const std::any& arg) noexcept {
    // Calling an empty std::function throws std::bad_function_call, so an unset callback is
    // skipped here rather than logged as a failure.
    if (callback) Guarded("response", [&] { callback(failure, text, arg); });
}

void InvokeDone(const OnDoneDelegate& callback, std::exception_ptr failure, const std::any& arg) noexcept {
    if (callback) Guarded("done", [&] { callback(failure, arg); });
}

void InvokeProgress(const OnProgressDelegate& callback, std::int64_t fileSize, std::int64_t totalSize,
                    const std::any& arg) noexcept {
    if (callback) Guarded("progress", [&] { callback(fileSize, totalSize, arg); });
}

void InvokeChunk(const OnChunkDelegate& callback, std::int64_t offset, const char* data, std::size_t size) noexcept {
    if (callback) Guarded("chunk", [&] { callback(offset, data, size); });
}

}  // namespace Kestrune::Network::Http
