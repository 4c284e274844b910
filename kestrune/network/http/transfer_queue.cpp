/*
 * Divides waiting transfers among several loops, counting per loop and server how many are
 * running. Add queues a transfer and wakes loops with room, Take moves transfers out and counts
 * them, and Release gives a place back. One mutex guards the queues, the counts and the wake
 * flags.
 */
#include "kestrune/network/http/transfer_queue.h"

#include <algorithm>

#include "kestrune/network/http/multi_loop.h"
#include "kestrune/network/http/transfer.h"

namespace Kestrune::Network::Http {

TransferQueue::TransferQueue(int loops)
    : loops_(std::max(1, loops)),
      attached_(static_cast<std::size_t>(loops_), nullptr),
      woken_(static_cast<std::size_t>(loops_), 0),
      running_(static_cast<std::size_t>(loops_)) {}

// A limit of 10 over 4 loops gives 3, 3, 2 and 2. A limit of 2 over 4 gives 1, 1, 0 and 0, so the
// last two loops start nothing.
int TransferQueue::Share(int limit, int index, int loops) noexcept {
    return limit / loops + (index < limit % loops ? 1 : 0);
}

void TransferQueue::Attach(int index, MultiLoop* loop) {
    std::lock_guard lock(mutex_);
    attached_.at(static_cast<std::size_t>(index)) = loop;
}

void TransferQueue::Add(std::shared_ptr<Transfer> transfer) {
    // A loop without room is not woken: it takes from the queue after each of its completions. A
    // loop woken already takes this one too: a burst of adds wakes it once.
    std::vector<MultiLoop*> wake;
    {
        std::lock_guard lock(mutex_);
        const std::string& host = transfer->HostKey();
        const int limit = MultiLoop::ConnectionLimit();
        for (int i = 0; i < loops_; ++i) {
            const auto& running = running_[static_cast<std::size_t>(i)];
            const auto found = running.find(host);
            const int busy = found == running.end() ? 0 : found->second;
            MultiLoop* loop = attached_[static_cast<std::size_t>(i)];
            if (!loop || busy >= Share(limit, i, loops_) || woken_[static_cast<std::size_t>(i)]) continue;
            woken_[static_cast<std::size_t>(i)] = 1;
            wake.push_back(loop);
        }
        // Queued under the same lock as the scan above, so a Take that clears a wake flag
        // afterwards also sees this transfer.
        waiting_[host].push_back(std::move(transfer));
    }
    // Called with the mutex released, so a loop that reacts at once can enter Take.
    for (MultiLoop* loop : wake) loop->Wakeup();
}

void TransferQueue::Take(int index, int limit, std::vector<std::shared_ptr<Transfer>>& started) {
    std::lock_guard lock(mutex_);
    woken_[static_cast<std::size_t>(index)] = 0;
    auto& running = running_[static_cast<std::size_t>(index)];
    const int share = Share(limit, index, loops_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto& queue = it->second;
        if (!queue.empty()) {
            // The lookup creates a zero count for a new server; it is erased again below if a zero
            // share let nothing start.
            int& busy = running[it->first];
            while (!queue.empty() && busy < share) {
                started.push_back(std::move(queue.front()));
                queue.pop_front();
                ++busy;
            }
            if (busy == 0) running.erase(it->first);
        }
        // Servers with nothing waiting are dropped, which lets Empty test the map alone.
        it = queue.empty() ? waiting_.erase(it) : std::next(it);
    }
}

void TransferQueue::Release(int index, const std::string& hostKey) {
    std::lock_guard lock(mutex_);
    auto& running = running_[static_cast<std::size_t>(index)];
    const auto found = running.find(hostKey);
    if (found != running.end() && --found->second <= 0) running.erase(found);
}

bool TransferQueue::Empty() {
    std::lock_guard lock(mutex_);
    return waiting_.empty();
}

}  // namespace Kestrune::Network::Http
