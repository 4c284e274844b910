#pragma once
// Drives transfers on a curl multi handle from one thread: starts those its queue gives it (its
// share of the connection limit per server), enforces each transfer's inactivity time-out and
// reports completions.
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>

namespace Kestrune::Network::Http {

class Transfer;
class TransferQueue;

class MultiLoop {
public:
    // A loop with a queue of its own.
    MultiLoop();
    // Loop `index` of those sharing `queue`.
    MultiLoop(TransferQueue& queue, int index);
    // Drops unfinished transfers without reporting them.
    ~MultiLoop();
    MultiLoop(const MultiLoop&) = delete;
    MultiLoop& operator=(const MultiLoop&) = delete;

    // Thread-safe: queues the transfer (it starts on a loop of the queue with room).
    void Add(std::shared_ptr<Transfer> transfer);
    TransferQueue& Queue() noexcept { return queue_; }
    void Wakeup() noexcept;
    // One round on the driving thread: admit, perform, report; waits at most `maxWait` for I/O.
    void RunOnce(std::chrono::milliseconds maxWait);
    // No transfer queued, nor running on this loop (driving thread).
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

    std::unique_ptr<TransferQueue> ownQueue_;
    TransferQueue& queue_;
    const int index_;
    CURLM* multi_;
    std::vector<std::shared_ptr<Transfer>> started_;  // Admit's buffer
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
    long appliedLimit_ = 0;
};

// The queue of the process-wide client, started on first use: kClientLoops loops, each on a thread
// of its own, share it. A transfer stays on the loop that started it.
inline constexpr int kClientLoops = 2;
TransferQueue& Client();

}  // namespace Kestrune::Network::Http
