/*
 * Runs libcurl transfers in rounds. RunOnce admits transfers from the queue, lets libcurl work,
 * collects those that completed or passed their deadline, gives back their places, and then calls
 * Finished; it waits for I/O only when nothing finished. Client() shares one queue between several
 * loops, each driven by its own thread until the stop flag is set. The multi handle and active_
 * have no lock, so a loop must be driven by one thread at a time.
 */
#include "kestrune/network/http/multi_loop.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/log/debug.h"
#include "kestrune/network/http/transfer.h"
#include "kestrune/network/http/transfer_queue.h"

namespace Kestrune::Network::Http {
namespace {

std::atomic<int> gConnectionLimit{2};

class ClientThreads {
public:
    ClientThreads() {
        for (int i = 0; i < kClientLoops; ++i) loops_.push_back(std::make_unique<MultiLoop>(queue_, i));
        for (auto& loop : loops_) threads_.emplace_back([this, loop = loop.get()] { Run(*loop); });
    }
    ~ClientThreads() {
        // The flag is set before the wake-up so that a loop leaving its poll sees it. Without the
        // wake-up, join could wait about a second for the poll to end.
        stop_.store(true);
        for (auto& loop : loops_) loop->Wakeup();
        for (auto& thread : threads_) thread.join();
    }
    TransferQueue& Queue() noexcept { return queue_; }

private:
    void Run(MultiLoop& loop) {
        while (!stop_.load()) loop.RunOnce(std::chrono::seconds(1));
    }

    // Members are destroyed in reverse order, and each loop detaches itself from queue_ in its
    // destructor, so queue_ has to be declared before loops_.
    TransferQueue queue_{kClientLoops};
    std::vector<std::unique_ptr<MultiLoop>> loops_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace

void MultiLoop::SetConnectionLimit(int limit) noexcept { gConnectionLimit.store(std::max(1, limit)); }
int MultiLoop::ConnectionLimit() noexcept { return gConnectionLimit.load(); }

// queue_ binds to *ownQueue_, so ownQueue_ must stay declared before it.
MultiLoop::MultiLoop()
    : ownQueue_(std::make_unique<TransferQueue>(1)),
      queue_(*ownQueue_),
      index_(0),
      multi_(curl_multi_init()) {
    if (!multi_) throw std::bad_alloc();
    queue_.Attach(index_, this);
}

MultiLoop::MultiLoop(TransferQueue& queue, int index)
    : queue_(queue), index_(index), multi_(curl_multi_init()) {
    if (!multi_) throw std::bad_alloc();
    queue_.Attach(index_, this);
}

MultiLoop::~MultiLoop() {
    queue_.Attach(index_, nullptr);
    // The easy handles leave the multi handle before clear() can destroy the transfers that own
    // them, and the multi handle is cleaned up last.
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
    curl_multi_cleanup(multi_);
}

void MultiLoop::Add(std::shared_ptr<Transfer> transfer) { queue_.Add(std::move(transfer)); }

void MultiLoop::Wakeup() noexcept { curl_multi_wakeup(multi_); }

bool MultiLoop::Idle() { return active_.empty() && queue_.Empty(); }

void MultiLoop::Admit(std::vector<Completion>& finished) {
    const int limit = ConnectionLimit();
    // appliedLimit_ starts at 0 and the limit is at least 1, so the first round sets both options.
    // The connection cache holds 16 for a limit of 2 and 20 for a limit of 10.
    if (limit != appliedLimit_) {
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limit));
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(std::max(limit * 2, 16)));
        appliedLimit_ = limit;
    }
    queue_.Take(index_, limit, started_);
    for (auto& transfer : started_) {
        if (transfer->TimeoutMs() == 0) {  // a zero time-out expires at once
            // The place in the queue is given back here and added is set to false, so RunOnce does
            // not release it a second time or remove a handle that was not added.
            queue_.Release(index_, transfer->HostKey());
            finished.push_back({std::move(transfer), CURLE_OPERATION_TIMEDOUT, false});
            continue;
        }
        transfer->Touch();
        const CURLMcode added = curl_multi_add_handle(multi_, transfer->Easy());
        if (added != CURLM_OK) {
            queue_.Release(index_, transfer->HostKey());
            finished.push_back({std::move(transfer), CURLE_FAILED_INIT, false});
            continue;
        }
        active_.emplace(transfer->Easy(), std::move(transfer));
    }
    started_.clear();
}

void MultiLoop::Release(const std::shared_ptr<Transfer>& transfer) {
    curl_multi_remove_handle(multi_, transfer->Easy());
    queue_.Release(index_, transfer->HostKey());
}

void MultiLoop::RunOnce(std::chrono::milliseconds maxWait) {
    std::vector<Completion> finished;
    Admit(finished);

    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = active_.find(message->easy_handle);
        if (it == active_.end()) continue;
        finished.push_back({std::move(it->second), message->data.result, true});
        active_.erase(it);
    }
    // Deadlines are checked after completions, so a transfer that finished in this round keeps its
    // own result even if its deadline has passed.
    const auto now = Transfer::Clock::now();
    auto nearest = now + maxWait;
    for (auto it = active_.begin(); it != active_.end();) {
        const auto deadline = it->second->Deadline();
        if (deadline <= now) {
            finished.push_back({std::move(it->second), CURLE_OPERATION_TIMEDOUT, true});
            it = active_.erase(it);
        } else {
            nearest = std::min(nearest, deadline);
            ++it;
        }
    }
    // Removing a handle invalidates the message libcurl returned for it, so removal waits until
    // the reading loop is over. Places are given back before the first Finished, which may queue a
    // retry for the same server.
    for (auto& done : finished)
        if (done.added) Release(done.transfer);
    for (auto& done : finished) done.transfer->Finished(done.code);
    if (!finished.empty()) return;  // completions may have queued retries: admit them first

    // The cast drops fractions: a deadline 0.4 ms away becomes 0. The millisecond added below
    // makes the poll sleep past the deadline instead of spinning until it.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now);
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::max<long long>(wait.count(), 0) + 1), nullptr);
}

TransferQueue& Client() {
    Engine::Workers();  // the pool outlives the client threads that post to it
    static ClientThreads client;
    return client.Queue();
}

}  // namespace Kestrune::Network::Http
