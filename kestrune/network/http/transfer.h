#pragma once
// One HTTP attempt on a curl easy handle, driven by a MultiLoop on its thread.
#include <chrono>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace Kestrune::Network::Http {

class Transfer {
public:
    using Clock = std::chrono::steady_clock;

    // Configures the handle: URL, protocols, redirects (an https request follows https redirects
    // only), 10,240-byte reads and, for https, verified TLS 1.2 or later. Throws
    // std::invalid_argument for a URL that is not http(s).
    Transfer(const std::string& url, int timeoutMs);
    virtual ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Easy() const noexcept { return easy_; }
    const std::string& Url() const noexcept { return url_; }
    // Scheme, host and port: the key of the per-server limit.
    const std::string& HostKey() const noexcept { return hostKey_; }
    int TimeoutMs() const noexcept { return timeoutMs_; }
    Clock::time_point Deadline() const noexcept { return lastActivity_ + std::chrono::milliseconds(timeoutMs_); }
    void Touch() noexcept { lastActivity_ = Clock::now(); }

    // Loop thread, after the handle left the multi handle. Must not throw.
    virtual void Finished(CURLcode code) noexcept = 0;

protected:
    // Loop thread. Return n to go on, anything else aborts the transfer.
    virtual std::size_t OnBody(const char* data, std::size_t n) = 0;
    // One header line (the status line included), without the line end.
    virtual void OnHeader(std::string_view line) {}
    // Polled while the transfer runs; true aborts it.
    virtual bool Cancelled() const noexcept { return false; }

    long ResponseCode() const noexcept;
    // Content length of the answer; -1 when unknown.
    long long ContentLength() const noexcept;
    // A WebException for a failed transfer (`code` not CURLE_OK) or an HTTP error status.
    std::exception_ptr Failure(CURLcode code, long httpStatus) const;

private:
    static std::size_t WriteThunk(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t HeaderThunk(char* data, std::size_t size, std::size_t count, void* self);
    static int ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* easy_;
    std::string url_;
    std::string hostKey_;
    int timeoutMs_;
    Clock::time_point lastActivity_ = Clock::now();
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// Parses the first byte of "Content-Range: bytes first-last/total"; -1 when absent or malformed.
long long ContentRangeStart(std::string_view headerLine);

}  // namespace Kestrune::Network::Http
