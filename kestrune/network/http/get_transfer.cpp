/*
 * Performs one attempt of a text GET and decides what follows it. OnBody gathers the bytes;
 * Finished passes the decoded text or a failure to the state's Deliver, or starts a fresh
 * GetTransfer on the same queue. The shared state carries the retry count between attempts, while
 * body_ and httpError_ belong to a single one.
 */
#include "kestrune/network/http/get_transfer.h"

#include <fmt/format.h>

#include "engine/log/debug.h"
#include "kestrune/network/http/text_body.h"
#include "kestrune/network/http/transfer_queue.h"
#include "kestrune/network/http/web_exception.h"

namespace Kestrune::Network::Http {

// The base class is initialised before state_, so it reads the URL and time-out before the pointer
// is moved away.
GetTransfer::GetTransfer(std::shared_ptr<GETRequestState> state, TransferQueue& queue)
    : Transfer(state->URL, state->Timeout), state_(std::move(state)), queue_(queue) {
    curl_easy_setopt(Easy(), CURLOPT_HTTPGET, 1L);
}

void GetTransfer::Start(const std::shared_ptr<GETRequestState>& state, TransferQueue& queue) {
    queue.Add(std::make_shared<GetTransfer>(state, queue));
}

std::size_t GetTransfer::OnBody(const char* data, std::size_t n) {
    // The status is checked with the first bytes only. Returning 0 for a non-empty block makes
    // libcurl stop, so an error page is not downloaded.
    if (body_.empty() && httpError_ == 0) {
        const long status = ResponseCode();
        if (status >= 400) {
            httpError_ = status;
            return 0;
        }
    }
    body_.append(data, n);
    return n;
}

void GetTransfer::Finished(CURLcode code) noexcept {
    try {
        // An error answer without a body does not pass through OnBody, so its status is picked up
        // here.
        if (code == CURLE_OK && httpError_ == 0 && ResponseCode() >= 400) httpError_ = ResponseCode();
        if (code == CURLE_OK && httpError_ == 0) {
            std::string text = DecodeTextBody(body_);
            state_->Deliver(nullptr, std::move(text));
            return;
        }
        const bool timedOut = code == CURLE_OPERATION_TIMEDOUT || httpError_ == 408;
        // A TimeoutRetry of 2 allows three attempts: the count drops to 1, then to 0, and a third
        // time-out is delivered as the failure.
        if (timedOut && state_->TimeoutRetry > 0) {
            --state_->TimeoutRetry;
            Engine::Debug::Log(fmt::format("下載逾時，重新下載檔案(剩餘{0}次): {1}", state_->TimeoutRetry, state_->URL));
            Start(state_, queue_);
            return;
        }
        state_->Deliver(Failure(code, httpError_), std::string());
    } catch (...) {
        state_->Deliver(std::current_exception(), std::string());
    }
}

}  // namespace Kestrune::Network::Http
