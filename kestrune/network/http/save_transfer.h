#pragma once
// One attempt of a download: writes the body to the state's file, resumes and retries.
#include <exception>
#include <memory>

#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/transfer.h"

namespace Kestrune::Network::Http {

class TransferQueue;

class SaveTransfer final : public Transfer {
public:
    // Builds an attempt; with `resume`, appends to an existing file from its length. Throws when
    // the request cannot be built or the partial file cannot be opened.
    static void Start(const std::shared_ptr<SaveRequestState>& state, bool resume, TransferQueue& queue);

    SaveTransfer(std::shared_ptr<SaveRequestState> state, TransferQueue& queue);
    void Finished(CURLcode code) noexcept override;

private:
    std::size_t OnBody(const char* data, std::size_t n) override;
    void OnHeader(std::string_view line) override;
    bool Cancelled() const noexcept override { return state_->IsClosed(); }

    void Resume();
    void BeginBody();
    // Writes bytes to the file (opening it on the first); false ends the transfer.
    bool WriteFile(const char* data, std::size_t n);
    // Reports one written chunk (chunk callback, progress) and checks for cancellation; false
    // ends the transfer.
    bool ReportChunk(const char* data, std::size_t n);
    void Report(std::exception_ptr failure);
    bool Retry(const std::exception_ptr& failure);
    void CloseAttempt();

    std::shared_ptr<SaveRequestState> state_;
    TransferQueue& queue_;
    bool ranged_ = false;
    bool started_ = false;
    bool interrupted_ = false;
    long httpError_ = 0;
    long long contentRangeStart_ = -1;
    std::exception_ptr bodyFailure_;  // a protocol fault found in the answer
    std::exception_ptr writeFailure_;
};

}  // namespace Kestrune::Network::Http
