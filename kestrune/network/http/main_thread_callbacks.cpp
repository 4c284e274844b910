/*
 * Wraps a delegate in another that copies its arguments into a task for the main-thread executor,
 * so the HTTP or worker thread only posts and the user's code runs later.
 */
#include "kestrune/network/http/main_thread_callbacks.h"

#include <utility>

#include "engine/async/main_thread_executor.h"

namespace Kestrune::Network::Http {

OnResponseDelegate ResponseOnMainThread(OnResponseDelegate callback) {
    // An empty callback stays empty, so the check in the Invoke functions still skips it and no
    // task is posted.
    if (!callback) return {};
    return [callback = std::move(callback)](std::exception_ptr failure, const std::string& text, const std::any& arg) {
        // text and arg are references that may end with this call, so the task keeps copies.
        Engine::MainThread().Post([callback, failure, text, arg] { callback(failure, text, arg); });
    };
}

OnDoneDelegate DoneOnMainThread(OnDoneDelegate callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](std::exception_ptr failure, const std::any& arg) {
        Engine::MainThread().Post([callback, failure, arg] { callback(failure, arg); });
    };
}

OnProgressDelegate ProgressOnMainThread(OnProgressDelegate callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](std::int64_t fileSize, std::int64_t totalSize, const std::any& arg) {
        Engine::MainThread().Post([callback, fileSize, totalSize, arg] { callback(fileSize, totalSize, arg); });
    };
}

}  // namespace Kestrune::Network::Http
