#pragma once
// Drives transfers on a curl multi handle from one thread: admits at most the connection limit
// per server, enforces each transfer's inactivity time-out and reports completions.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace Kestrune::Network::Http {

class Transfer;

class MultiLoop {
public:
    MultiLoop();
    // Drops unfinished transfers without reporting them.
    ~MultiLoop();
    MultiLoop(const MultiLoop&) = delete;
    MultiLoop& operator=(const MultiLoop&) = delete;

    // Thread-safe; wakes the loop.
    void Add(std::shared_ptr<Transfer> transfer);
    void Wakeup() noexcept;
    // One round on the driving thread: admit, perform, report; waits at most `maxWait` for I/O.
    void RunOnce(std::chrono::milliseconds maxWait);
    // No transfer queued or running (driving thread).
    bool Idle();

    // Process-wide limit of transfers in flight per server, read at every admission.
    static void SetConnectionLimit(int limit) noexcept;
    static int ConnectionLimit() noexcept;

private:
    struct Completion {
        std::shared_ptr<Transfer> transfer;
        CURLcode code;
        bool added;  // was on the multi handle
    };
    void Admit(std::vector<Completion>& finished);
    void Release(const std::shared_ptr<Transfer>& transfer);

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    std::map<std::string, std::deque<std::shared_ptr<Transfer>>> waiting_;
    std::map<std::string, int> running_;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
    long appliedLimit_ = 0;
};

// The process-wide loop and its thread, started on first use.
MultiLoop& Client();

}  // namespace Kestrune::Network::Http
