/*
 * Turns the public calls into transfers and keeps the process-wide defaults. Get and Save build a
 * shared request state, queue a transfer on Client() and return, while SyncGet drives a loop of
 * its own until the outcome arrives. A text GET reports through the state's Deliver, which Get
 * makes post to the worker pool and SyncGet makes fill local variables. Exceptions raised while a
 * request is being set up reach the user's callback as a failure.
 */
#include "kestrune/network/http/kes_http.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/async/worker_pool.h"
#include "engine/log/debug.h"
#include "kestrune/network/http/callbacks.h"
#include "kestrune/network/http/get_transfer.h"
#include "kestrune/network/http/multi_loop.h"
#include "kestrune/network/http/save_transfer.h"
#include "kestrune/network/http/transfer_queue.h"

namespace Kestrune::Network::Http {
namespace {

constexpr int kMaxDefaultTimeout = 9'999'999;

std::atomic<int> gDefaultGetTimeout{30};
std::atomic<int> gDefaultSaveTimeout{30};
// Guards gCaFile, since a string cannot be replaced atomically the way the integer defaults can.
std::mutex gCaMutex;
std::string gCaFile;

void StoreTimeout(std::atomic<int>& target, int seconds) {
    if (seconds >= 0 && seconds <= kMaxDefaultTimeout) target.store(seconds);
}

// Seconds to milliseconds as a signed 32-bit value.
int ToMilliseconds(int seconds) {
    // INT_MAX / 1000 is 2,147,483: that many seconds give 2,147,483,000 ms, which still fits,
    // while 2,147,484 would overflow and throws instead.
    if (seconds > INT_MAX / 1000)
        throw std::out_of_range(fmt::format("Time-out of {} seconds is too large", seconds));
    return seconds * 1000;
}

std::shared_ptr<GETRequestState> MakeGetState(const std::string& url, OnResponseDelegate callback,
                                              std::any arg, int timeout, int timeoutRetry) {
    auto state = std::make_shared<GETRequestState>();
    state->URL = url;
    // The default is read once here, so changing it later does not affect this request or its
    // retries. A time-out of 0 is kept as it is, and MultiLoop then times the attempt out on
    // admission.
    state->Timeout = ToMilliseconds(timeout < 0 ? KesHttp::DefaultGetTimeout() : timeout);
    state->TimeoutRetry = std::max(0, timeoutRetry);
    state->OnResponseHandler = std::move(callback);
    state->OnResponseArg = std::move(arg);
    return state;
}

}  // namespace

SaveRequestState::SaveRequestState(std::string url, std::string savePath, OnDoneDelegate onDone,
                                   std::any onDoneArg, OnProgressDelegate onProgress, int timeoutMs,
                                   int timeoutRetry, OnChunkDelegate onChunk)
    : url_(std::move(url)),
      savePath_(std::move(savePath)),
      onDone_(std::move(onDone)),
      onDoneArg_(std::move(onDoneArg)),
      onProgress_(std::move(onProgress)),
      onChunk_(std::move(onChunk)),
      timeoutMs_(timeoutMs),
      timeoutRetry_(std::max(0, timeoutRetry)) {}

SaveRequestState::~SaveRequestState() { Close(); }

void SaveRequestState::CloseFile() noexcept {
    if (saveFile_ < 0) return;
    ::close(saveFile_);
    // The -1 makes a repeated call return early. Closing the same number twice could close a
    // descriptor the system has since given to someone else.
    saveFile_ = -1;
}

// The file is closed before isDone_ is set, so a thread that sees IsDone() return true knows the
// descriptor has been given up.
void SaveRequestState::Close() noexcept {
    CloseFile();
    isDone_.store(true);
}

int KesHttp::DefaultGetTimeout() noexcept { return gDefaultGetTimeout.load(); }
void KesHttp::SetDefaultGetTimeout(int seconds) noexcept { StoreTimeout(gDefaultGetTimeout, seconds); }
int KesHttp::DefaultSaveTimeout() noexcept { return gDefaultSaveTimeout.load(); }
void KesHttp::SetDefaultSaveTimeout(int seconds) noexcept { StoreTimeout(gDefaultSaveTimeout, seconds); }

int KesHttp::DefaultConnectionLimit() noexcept { return MultiLoop::ConnectionLimit(); }
void KesHttp::SetDefaultConnectionLimit(int limit) noexcept { MultiLoop::SetConnectionLimit(limit); }

std::string KesHttp::CertificateAuthorityFile() {
    std::lock_guard lock(gCaMutex);
    return gCaFile;
}

void KesHttp::SetCertificateAuthorityFile(std::string path) {
    std::lock_guard lock(gCaMutex);
    gCaFile = std::move(path);
}

void KesHttp::Get(const std::string& url, OnResponseDelegate callback, std::any callbackArg, int timeout,
                  int timeoutRetry) {
    Engine::Debug::Log("下載 " + url);
    std::shared_ptr<GETRequestState> state;
    try {
        // The callback and its argument are copied, not moved, because the catch block still needs
        // them if this call throws before a state exists.
        state = MakeGetState(url, callback, callbackArg, timeout, timeoutRetry);
        // A shared_ptr captured in Deliver would make the state own itself and stay in memory for
        // good. The raw pointer is enough, because the GetTransfer that calls Deliver holds the
        // state during the call.
        GETRequestState* raw = state.get();
        state->Deliver = [raw](std::exception_ptr failure, std::string text) {
            // The state outlives the posted call through the copy it holds.
            auto handler = raw->OnResponseHandler;
            auto arg = raw->OnResponseArg;
            Engine::Workers().Post([handler = std::move(handler), arg = std::move(arg), failure,
                                    text = std::move(text)] { InvokeResponse(handler, failure, text, arg); });
        };
        GetTransfer::Start(state, Client());
    } catch (...) {
        if (state)
            InvokeResponse(state->OnResponseHandler, std::current_exception(), std::string(), state->OnResponseArg);
        else
            InvokeResponse(callback, std::current_exception(), std::string(), callbackArg);
    }
}

void KesHttp::SyncGet(const std::string& url, OnResponseDelegate callback, std::any callbackArg, int timeout) {
    Engine::Debug::Log("同步下載 " + url);
    std::exception_ptr failure;
    std::string text;
    // A plain bool will do: RunOnce calls Finished, and through it Deliver, on this same thread.
    // Capturing the locals by reference works for the same reason, as the loop is gone before they
    // are.
    bool delivered = false;
    try {
        auto state = MakeGetState(url, callback, callbackArg, timeout, 0);
        state->Deliver = [&](std::exception_ptr error, std::string body) {
            failure = error;
            text = std::move(body);
            delivered = true;
        };
        // Has its own queue and multi handle, so a blocking call does not depend on the client
        // threads.
        MultiLoop loop;
        GetTransfer::Start(state, loop.Queue());
        while (!delivered) loop.RunOnce(std::chrono::seconds(1));
    } catch (...) {
        failure = std::current_exception();
        text.clear();
    }
    // Placed after the try block, so the callback is called once, whether the loop delivered an
    // outcome or the set-up threw.
    InvokeResponse(callback, failure, text, callbackArg);
}

std::shared_ptr<SaveRequestState> KesHttp::Save(const std::string& url, const std::string& savePath,
                                                OnDoneDelegate callback, std::any callbackArg,
                                                OnProgressDelegate onProgress, int timeout, int timeoutRetry,
                                                OnChunkDelegate onChunk) {
    Engine::Debug::Log("下載 " + url + "\n寫入 " + savePath);
    std::shared_ptr<SaveRequestState> state;
    try {
        const int timeoutMs = ToMilliseconds(timeout < 0 ? DefaultSaveTimeout() : timeout);
        state = std::make_shared<SaveRequestState>(url, savePath, callback, callbackArg, std::move(onProgress),
                                                   timeoutMs, timeoutRetry, std::move(onChunk));
        // With resume set, an existing file is opened on the caller's thread before the transfer
        // is queued, so a file that cannot be opened is reported from the catch block below.
        SaveTransfer::Start(state, true, Client());
        return state;
    } catch (...) {
        if (state) state->CloseState();
        InvokeDone(callback, std::current_exception(), callbackArg);
        return nullptr;
    }
}

}  // namespace Kestrune::Network::Http
