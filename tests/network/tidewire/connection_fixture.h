/*
 * Lets a test thread drive an asynchronous connection and see what it reports. Make ties a
 * connection to the two probes, Run hands a coroutine to the connecting thread and blocks the test
 * until it ends, and WaitClosed or a probe's Wait picks up what the handlers recorded. Handlers
 * write those records inside Probe::Change because the test reads them from another thread. Counts
 * and received messages add up over the connections of one test, while the close error is the
 * latest one.
 */
#pragma once
// A connecting thread with its own io_context (the synchronisation context), a pool, and probes
// for the close notice and received messages.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "kestrune/network/tidewire/tidewire_connection.h"
#include "tests/support/hub_server/hub_server.h"

namespace Tidewire::Tests {

using namespace std::chrono_literals;
using Client::TidewireConnection;
using HubBytes = std::vector<std::uint8_t>;

// Waits for a condition signalled from any thread.
class Probe {
public:
    template <class F>
    void Change(F&& f) {
        {
            std::lock_guard lock(mutex_);
            f();
        }
        // Notifying after the lock is released lets a woken waiter take the mutex without blocking
        // on this thread.
        cv_.notify_all();
    }
    template <class P>
    bool Wait(P&& predicate, std::chrono::milliseconds timeout = 10s) {
        // The predicate is checked under the lock before the first sleep, so a change made before
        // the call is not missed. After a timeout the result is the predicate's value at that
        // moment.
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, predicate);
    }
    std::mutex& Mutex() { return mutex_; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

class ConnectionFixture : public ::testing::Test {
protected:
    ConnectionFixture() : guard_(asio::make_work_guard(context_)) {
        thread_ = std::thread([this] { context_.run(); });
        contextThread_ = thread_.get_id();
    }
    // Once the guard is gone, run() returns only when no work is left, so a connection with a
    // pending operation holds up the join.
    ~ConnectionFixture() override {
        guard_.reset();
        thread_.join();
        pool_.join();
    }

    std::shared_ptr<TidewireConnection> Make(const Kestrune::Tests::HubServer& server) {
        return Make(server.EndPoint());
    }
    std::shared_ptr<TidewireConnection> Make(asio::ip::tcp::endpoint endpoint) {
        auto connection = TidewireConnection::Create(endpoint, context_.get_executor(), pool_.get_executor());
        connection->AddCloseHandler([this](std::exception_ptr error) {
            closes_.Change([&] {
                ++closeCount_;
                closeError_ = error;
                closeThread_ = std::this_thread::get_id();
            });
        });
        connection->RegisterMethod(Protocol::TdwMessage::METHOD_ID,
                                   [this](std::int32_t length, std::span<const std::uint8_t> data) -> asio::awaitable<void> {
                                       // Copies the first length bytes, so the record stays
                                       // readable after the handler has returned.
                                       HubBytes payload(data.begin(), data.begin() + length);
                                       messages_.Change([&] {
                                           received_.push_back(std::move(payload));
                                           handlerThread_ = std::this_thread::get_id();
                                       });
                                       co_return;
                                   });
        return connection;
    }

    // Runs an awaitable on the connecting thread; rethrows its failure.
    template <class T>
    T Run(asio::awaitable<T> work, std::chrono::seconds timeout = 15s) {
        // Call this from the test thread only: on the connecting thread the wait would block the
        // very thread that has to run the work. A timeout throws but does not cancel the
        // coroutine.
        auto future = asio::co_spawn(context_, std::move(work), asio::use_future);
        if (future.wait_for(timeout) != std::future_status::ready) throw std::runtime_error("timed out");
        // The connecting thread releases its references to a failure after the future is ready,
        // through a reference count ThreadSanitizer cannot see; let that finish before the
        // exception is read here.
        auto settled = asio::post(context_, asio::use_future);
        if (settled.wait_for(timeout) != std::future_status::ready) throw std::runtime_error("timed out");
        return future.get();
    }

    void Start(const std::shared_ptr<TidewireConnection>& c) { Run(c->StartAsync()); }

    // Only E is turned into text; another failure leaves through Run and fails the test.
    template <class E>
    std::string StartError(const std::shared_ptr<TidewireConnection>& c) {
        try {
            Start(c);
        } catch (const E& e) {
            return e.what();
        }
        return "<no error>";
    }

    bool WaitClosed(int count = 1) {
        return closes_.Wait([&] { return closeCount_ >= count; });
    }
    std::size_t ReceivedCount() {
        std::lock_guard lock(messages_.Mutex());
        return received_.size();
    }

    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
    std::thread::id contextThread_;
    asio::thread_pool pool_{2};

    Probe closes_;
    int closeCount_ = 0;
    std::exception_ptr closeError_;
    std::thread::id closeThread_;
    Probe messages_;
    std::vector<HubBytes> received_;
    std::thread::id handlerThread_;
};

}  // namespace Tidewire::Tests
