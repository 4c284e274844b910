#pragma once
// One attempt of a text GET; time-outs and HTTP 408 start a new attempt while retries are left.
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/transfer.h"

namespace Kestrune::Network::Http {

class TransferQueue;

// One text GET across its attempts.
struct GETRequestState {
    std::string URL;
    int Timeout = 0;  // milliseconds
    int TimeoutRetry = 0;
    OnResponseDelegate OnResponseHandler;
    std::any OnResponseArg;
    // Delivers the outcome (posts it, or stores it for a blocking call).
    std::function<void(std::exception_ptr, std::string)> Deliver;
};

class GetTransfer final : public Transfer {
public:
    static void Start(const std::shared_ptr<GETRequestState>& state, TransferQueue& queue);

    GetTransfer(std::shared_ptr<GETRequestState> state, TransferQueue& queue);
    void Finished(CURLcode code) noexcept override;

private:
    std::size_t OnBody(const char* data, std::size_t n) override;

    std::shared_ptr<GETRequestState> state_;
    TransferQueue& queue_;
    long httpError_ = 0;
    std::string body_;
};

}  // namespace Kestrune::Network::Http
