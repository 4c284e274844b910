#include "kestrune/network/http/multi_loop.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "engine/async/worker_pool.h"
#include "engine/log/debug.h"
#include "kestrune/network/http/transfer.h"

namespace Kestrune::Network::Http {
namespace {

std::atomic<int> gConnectionLimit{2};

class ClientThread {
public:
    ClientThread() : thread_([this] { Run(); }) {}
    ~ClientThread() {
        stop_.store(true);
        loop_.Wakeup();
        thread_.join();
    }
    MultiLoop& Loop() noexcept { return loop_; }

private:
    void Run() {
        while (!stop_.load()) loop_.RunOnce(std::chrono::seconds(1));
    }

    MultiLoop loop_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

void MultiLoop::SetConnectionLimit(int limit) noexcept { gConnectionLimit.store(std::max(1, limit)); }
int MultiLoop::ConnectionLimit() noexcept { return gConnectionLimit.load(); }

MultiLoop::MultiLoop() : multi_(curl_multi_init()) {
    if (!multi_) throw std::bad_alloc();
}

MultiLoop::~MultiLoop() {
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
    curl_multi_cleanup(multi_);
}

void MultiLoop::Add(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    Wakeup();
}

void MultiLoop::Wakeup() noexcept { curl_multi_wakeup(multi_); }

bool MultiLoop::Idle() {
    std::lock_guard lock(mutex_);
    return incoming_.empty() && active_.empty() && waiting_.empty();
}

void MultiLoop::Admit(std::vector<Completion>& finished) {
    std::vector<std::shared_ptr<Transfer>> incoming;
    {
        std::lock_guard lock(mutex_);
        incoming.swap(incoming_);
    }
    for (auto& transfer : incoming) waiting_[transfer->HostKey()].push_back(std::move(transfer));

    const int limit = ConnectionLimit();
    if (limit != appliedLimit_) {
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limit));
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(std::max(limit * 2, 16)));
        appliedLimit_ = limit;
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto& queue = it->second;
        int& running = running_[it->first];
        while (!queue.empty() && running < limit) {
            std::shared_ptr<Transfer> transfer = std::move(queue.front());
            queue.pop_front();
            if (transfer->TimeoutMs() == 0) {  // a zero time-out expires at once
                finished.push_back({std::move(transfer), CURLE_OPERATION_TIMEDOUT, false});
                continue;
            }
            transfer->Touch();
            const CURLMcode added = curl_multi_add_handle(multi_, transfer->Easy());
            if (added != CURLM_OK) {
                finished.push_back({std::move(transfer), CURLE_FAILED_INIT, false});
                continue;
            }
            ++running;
            active_.emplace(transfer->Easy(), std::move(transfer));
        }
        it = queue.empty() ? waiting_.erase(it) : std::next(it);
    }
}

void MultiLoop::Release(const std::shared_ptr<Transfer>& transfer) {
    curl_multi_remove_handle(multi_, transfer->Easy());
    auto running = running_.find(transfer->HostKey());
    if (running != running_.end() && --running->second <= 0) running_.erase(running);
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
    for (auto& done : finished)
        if (done.added) Release(done.transfer);
    for (auto& done : finished) done.transfer->Finished(done.code);
    if (!finished.empty()) return;  // completions may have queued retries: admit them first

    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - now);
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::max<long long>(wait.count(), 0) + 1), nullptr);
}

MultiLoop& Client() {
    Engine::Workers();  // the pool outlives the client thread that posts to it
    static ClientThread client;
    return client.Loop();
}

}  // namespace Kestrune::Network::Http
