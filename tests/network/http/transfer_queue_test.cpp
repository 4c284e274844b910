/*
 * Checks how queued transfers are divided among several loops: the connection limit for a server
 * is split into one share per loop, Take hands out transfers up to that share in the order they
 * were added, and Release frees a place for the next one. No network is involved, as the transfers
 * are only queued and compared by URL.
 */
#include "kestrune/network/http/transfer_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrune/network/http/multi_loop.h"
#include "kestrune/network/http/transfer.h"

namespace Kestrune::Tests::HttpTest {
namespace {

using Network::Http::MultiLoop;
using Network::Http::Transfer;
using Network::Http::TransferQueue;

// Just enough of a Transfer to be queued. OnBody returns n, which in curl's convention means that
// all the data was accepted.
class IdleTransfer final : public Transfer {
public:
    explicit IdleTransfer(const std::string& url) : Transfer(url, 1000) {}
    void Finished(CURLcode) noexcept override {}

private:
    std::size_t OnBody(const char*, std::size_t n) override { return n; }
};

std::vector<std::string> Urls(const std::vector<std::shared_ptr<Transfer>>& transfers) {
    std::vector<std::string> urls;
    for (const auto& transfer : transfers) urls.push_back(transfer->Url());
    return urls;
}

TEST(TransferQueueTest, SharesOfALimitAddUpToIt) {
    for (const int loops : {1, 2, 3}) {
        for (const int limit : {1, 2, 3, 5, 50}) {
            int sum = 0;
            for (int i = 0; i < loops; ++i) {
                const int share = TransferQueue::Share(limit, i, loops);
                // Shares differ by at most one: 50 over 3 loops must be split into two of 17 and
                // one of 16.
                EXPECT_GE(share, limit / loops);
                EXPECT_LE(share, limit / loops + 1);
                sum += share;
            }
            EXPECT_EQ(sum, limit) << limit << " over " << loops;
        }
    }
}

TEST(TransferQueueTest, LoopsTakeTheirShareInOrderAndRefillAfterARelease) {
    const int before = MultiLoop::ConnectionLimit();
    MultiLoop::SetConnectionLimit(3);
    TransferQueue queue(2);
    for (int i = 0; i < 5; ++i)
        queue.Add(std::make_shared<IdleTransfer>("http://a.test/" + std::to_string(i)));
    queue.Add(std::make_shared<IdleTransfer>("http://b.test/0"));

    std::vector<std::shared_ptr<Transfer>> first, second;
    queue.Take(0, 3, first);   // two of each server
    queue.Take(1, 3, second);  // one of each server
    EXPECT_EQ(Urls(first),
              (std::vector<std::string>{"http://a.test/0", "http://a.test/1", "http://b.test/0"}));
    // The first loop has already taken the only b.test transfer, so the second gets nothing for
    // that server.
    EXPECT_EQ(Urls(second), (std::vector<std::string>{"http://a.test/2"}));

    std::vector<std::shared_ptr<Transfer>> none;
    queue.Take(0, 3, none);
    queue.Take(1, 3, none);
    EXPECT_TRUE(none.empty());  // both loops are at their share of a.test
    EXPECT_FALSE(queue.Empty());

    // The server key includes the port, 80 by default, although the queued URLs leave it out.
    queue.Release(1, "http://a.test:80");
    std::vector<std::shared_ptr<Transfer>> refill;
    queue.Take(1, 3, refill);
    EXPECT_EQ(Urls(refill), (std::vector<std::string>{"http://a.test/3"}));
    MultiLoop::SetConnectionLimit(before);
}

}  // namespace
}  // namespace Kestrune::Tests::HttpTest
