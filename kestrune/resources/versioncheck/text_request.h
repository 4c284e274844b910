#pragma once
// One text GET that a main-thread routine polls: the answer arrives on an HTTP worker thread and
// is read once Done() is true. Dropping the last handle abandons the answer.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Kestrune::Resource {

class TextRequest {
public:
    // Starts the GET with a time-out in seconds; the certificate chain and host name are verified.
    static std::shared_ptr<TextRequest> Send(const std::string& url, int timeoutSeconds);

    bool Done() const { return done_.load(std::memory_order_acquire); }
    // After Done(): a connection error or an HTTP error status.
    bool Failed() const { return failed_; }
    const std::string& Body() const { return body_; }
    const std::string& Error() const { return error_; }

private:
    std::atomic<bool> done_{false};
    bool failed_ = false;
    std::string body_;
    std::string error_;
};

}  // namespace Kestrune::Resource
