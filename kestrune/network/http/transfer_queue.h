#pragma once
// Transfers waiting to start, per server (scheme, host and port), shared by the loops that drive
// them. Each loop starts at most its share of the per-server limit, so together they keep to the
// limit; a transfer waits in the order it was added and starts on the first loop with room.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrune::Network::Http {

class MultiLoop;
class Transfer;

class TransferQueue {
public:
    // For `loops` loops, numbered from 0.
    explicit TransferQueue(int loops);
    TransferQueue(const TransferQueue&) = delete;
    TransferQueue& operator=(const TransferQueue&) = delete;

    // A loop attaches itself as it is made and detaches as it goes.
    void Attach(int index, MultiLoop* loop);
    // Thread-safe: queues the transfer and wakes the loops that have room for its server.
    void Add(std::shared_ptr<Transfer> transfer);
    // Moves to `started` the transfers loop `index` may start now, each counted as running on it.
    void Take(int index, int limit, std::vector<std::shared_ptr<Transfer>>& started);
    // A transfer that Take gave loop `index` stopped running.
    void Release(int index, const std::string& hostKey);
    // No transfer waits.
    bool Empty();

    // Loop `index`'s part of `limit` transfers in flight per server (the first loops take the rest).
    static int Share(int limit, int index, int loops) noexcept;

private:
    const int loops_;
    std::mutex mutex_;
    std::vector<MultiLoop*> attached_;
    std::vector<char> woken_;  // per loop: woken, and not yet taken since
    std::map<std::string, std::deque<std::shared_ptr<Transfer>>> waiting_;
    std::vector<std::map<std::string, int>> running_;  // per loop, per server
};

}  // namespace Kestrune::Network::Http
