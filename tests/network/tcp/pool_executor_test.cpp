/*
 * Checks the ordering promises of the strand that TCP connections use when it sits on a pool of
 * two threads. The first part floods it with handlers and looks for overlap or reordering, and the
 * second compares post with dispatch from inside a handler.
 */
#include <gtest/gtest.h>

#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "kestrune/network/tcp/tcp_transport_connection.h"

namespace Kestrune::Foundation::Tcp::Connections::Client {
namespace {

// A transport's strand on two pool threads: one handler at a time, in order; inside it a dispatch
// runs at once and a post afterwards.
TEST(PoolExecutor, StrandSerialisesAndKeepsPostAndDispatchApart) {
    asio::thread_pool pool(2);
    TcpTransportConnection::Strand strand(PoolExecutor(pool.get_executor()));
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<int> order;
    std::promise<void> all;
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        asio::post(strand, [&, i] {
            // fetch_add returns the count before the addition, so anything above zero means that
            // another handler is still inside.
            if (inside.fetch_add(1) > 0) ++overlaps;
            // A plain vector without a lock, which is sound only because the strand runs one
            // handler at a time.
            order.push_back(i);
            inside.fetch_sub(1);
            if (i == count - 1) all.set_value();
        });
    }
    all.get_future().wait();
    EXPECT_EQ(overlaps.load(), 0);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(order[i], i);

    std::vector<std::string> steps;
    std::promise<void> finished;
    asio::post(strand, [&] {
        asio::post(strand, [&] {
            steps.push_back("posted");
            finished.set_value();
        });
        asio::dispatch(strand, [&] { steps.push_back("dispatched"); });
        steps.push_back("returned");
    });
    finished.get_future().wait();
    // The inner post comes first in the code but last in the result, since it has to wait for the
    // running handler to return.
    EXPECT_EQ(steps, (std::vector<std::string>{"dispatched", "returned", "posted"}));
    pool.join();
}

}  // namespace
}  // namespace Kestrune::Foundation::Tcp::Connections::Client
