/*
 * Tests the building blocks of the asynchronous network code: pooled buffers, stored completion
 * handlers, the pipe, the ring queue, handler memory, the semaphore and the timer. Tests that need
 * an exact order use an io_context and poll it by hand, so nothing runs between two polls. Tests
 * that need real threads or timers use a thread_pool, wait on futures and join the pool before
 * their locals go away, because the coroutines hold references to those locals.
 */
#include <gtest/gtest.h>

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_future.hpp>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "kestrune/network/async/async_semaphore.h"
#include "kestrune/network/async/completion.h"
#include "kestrune/network/async/errors.h"
#include "kestrune/network/async/handler_memory.h"
#include "kestrune/network/async/memory_buffer_writer.h"
#include "kestrune/network/async/pipe.h"
#include "kestrune/network/async/ring_queue.h"
#include "kestrune/network/async/timer_awaitable.h"

namespace Kestrune::Network::Async {
namespace {

using namespace std::chrono_literals;

// Collects output for comparison. GetSpan lends the scratch area, and Advance appends its first n
// bytes to bytes, so a writer must call Advance before asking for the next span or its data is
// overwritten.
class Sink final : public IBufferWriter {
public:
    std::span<std::uint8_t> GetSpan(std::size_t hint) override {
        // A hint of zero still yields one byte, so the caller never gets an empty span.
        scratch.resize(std::max<std::size_t>(hint, 1));
        return scratch;
    }
    void Advance(std::size_t n) override { bytes.insert(bytes.end(), scratch.begin(), scratch.begin() + static_cast<long>(n)); }
    std::vector<std::uint8_t> scratch, bytes;
};

TEST(MemoryBufferWriter, CachedPerThreadAndSegmented) {
    using Tidewire::Internal::MemoryBufferWriter;
    auto a = MemoryBufferWriter::Get();
    // Both writers are held at the same time, so the per-thread cache may not hand out one object
    // twice.
    auto b = MemoryBufferWriter::Get();
    EXPECT_NE(a.get(), b.get());
    // The address is noted before the move gives the writer away, to recognise it when Get hands
    // it out again.
    auto* raw = a.get();
    MemoryBufferWriter::Return(std::move(a));
    auto c = MemoryBufferWriter::Get();
    EXPECT_EQ(c.get(), raw);
    EXPECT_EQ(c->Length(), 0u);
    for (int i = 0; i < 10000; ++i) c->WriteByte(static_cast<std::uint8_t>(i));
    EXPECT_EQ(c->Length(), 10000u);
    // Ten thousand bytes lie in three segments, so the copy below has to cross two segment borders
    // without losing or repeating a byte.
    EXPECT_EQ(c->SegmentCount(), 3u);
    Sink sink;
    c->CopyTo(sink);
    ASSERT_EQ(sink.bytes.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(sink.bytes[i], static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> five(5);
    // Three bytes from offset 3 would end at 6, past the five that exist.
    EXPECT_THROW(c->Write(five, 3, 3), ArgumentOutOfRangeError);
    // A large hint must be met by one contiguous span, although the same number of bytes written
    // singly was spread over three segments.
    EXPECT_GE(b->GetSpan(10000).size(), 10000u);
    MemoryBufferWriter::Return(std::move(c));
}

TEST(Completion, KeepsItsExecutorBusyAcrossMovesAndPostsOnce) {
    asio::io_context io;
    std::vector<int> got;
    // The array is captured by value, which makes the second handler too large to be stored inside
    // the completion. The 10 in its first element shows later that the capture survived the move:
    // 2 + 10 gives the 12 in the result.
    std::array<int, 64> big{};
    big[0] = 10;
    std::vector<Completion<int>> parked;
    parked.emplace_back(asio::bind_executor(io, [&](int v) { got.push_back(v); }));              // kept inline
    parked.emplace_back(asio::bind_executor(io, [&, big](int v) { got.push_back(v + big[0]); }));  // boxed
    parked.reserve(8);  // moves both
    Completion<int> moved = std::move(parked[0]);
    // A moved-from completion is empty, and so is one that has been called, as checked further
    // down. Each handler can thus be posted once at most.
    EXPECT_FALSE(parked[0]);
    EXPECT_EQ(io.poll(), 0u);
    EXPECT_FALSE(io.stopped());  // the waiting completions count as work
    moved(1);
    parked[1](2);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(got.empty());  // never inline
    io.run();                  // returns: no work is left
    EXPECT_EQ(got, (std::vector<int>{1, 12}));

    // The run above ended for lack of work and left the context stopped. Without the restart, the
    // check for stopped below would hold whatever the dropped completion did.
    io.restart();
    { Completion<int> dropped(asio::bind_executor(io, [&](int v) { got.push_back(v); })); }
    EXPECT_EQ(io.poll(), 0u);
    EXPECT_TRUE(io.stopped());  // a dropped completion gives its work back
    EXPECT_EQ(got.size(), 2u);
}

TEST(Pipe, TryFlushThenWaitWithAnyCompletionToken) {
    asio::io_context io;
    PipeOptions options;
    // A flush waits once the unread bytes reach the upper limit, and a waiting flush ends when
    // they fall below the lower one. The gap between the two keeps a writer from stopping and
    // starting at every byte.
    options.pauseWriterThreshold = 8;
    options.resumeWriterThreshold = 4;
    auto pipe = Pipe::Create(options);
    PipeWriter writer(pipe);
    std::vector<std::uint8_t> three(3, 1), ten(10, 2);
    writer.Write(three);
    // Three unread bytes are under the limit of 8, so the flush has its result at once and nothing
    // needs to wait.
    auto now = writer.TryFlush();
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->IsCompleted || now->IsCanceled);
    writer.Write(ten);
    EXPECT_FALSE(writer.TryFlush());  // 13 unread bytes: the flush must wait
    std::optional<FlushResult> waited;
    writer.FlushWaitAsync(asio::bind_executor(io, [&](FlushResult r) { waited = r; }));
    io.poll();
    EXPECT_FALSE(waited);
    // The first argument is how many bytes were consumed, the second how many were examined. Only
    // consumed bytes lower the unread count: 13 - 10 = 3.
    pipe->AdvanceTo(10, 13);  // 3 left, below the resume threshold
    io.poll();
    ASSERT_TRUE(waited);
    EXPECT_FALSE(waited->IsCompleted || waited->IsCanceled);

    // The handler was the last work of the context, so the poll above stopped it. It must be
    // restarted before it can run another.
    io.restart();
    writer.Write(ten);
    EXPECT_FALSE(writer.TryFlush());
    // Clears the first result, so that the assertion below can only be met by the second wait.
    waited.reset();
    writer.FlushWaitAsync(asio::bind_executor(io, [&](FlushResult r) { waited = r; }));
    // The unread count is 3 + 10 = 13 again and nobody consumes, so the cancellation alone ends
    // this wait.
    writer.CancelPendingFlush();
    io.poll();
    ASSERT_TRUE(waited);
    EXPECT_TRUE(waited->IsCanceled);
}

TEST(Pipe, InlineReaderTakesFlushedBytesBeforeTheWaitingRead) {
    asio::io_context io;
    auto pipe = Pipe::Create();
    std::vector<std::uint8_t> taken;
    // The reader captures this by reference, so changing it later changes how much the next flush
    // loses to the reader.
    std::size_t take = 3;
    pipe->SetInlineReader([&](const ByteSequence& buffer) {
        std::vector<std::uint8_t> bytes(std::min(take, buffer.Length()));
        buffer.CopyTo(bytes);
        taken.insert(taken.end(), bytes.begin(), bytes.end());
        // The return value tells the pipe how many bytes are used up. What is left over goes to
        // the waiting read.
        return bytes.size();
    });
    std::vector<std::vector<std::uint8_t>> reads;
    bool completed = false;
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        for (;;) {
            auto result = co_await pipe->ReadAsync();
            std::vector<std::uint8_t> bytes(result.Buffer.Length());
            result.Buffer.CopyTo(bytes);
            if (!bytes.empty()) reads.push_back(bytes);
            // Marks all bytes as both consumed and examined, so the next ReadAsync waits for new
            // data. The completed flag is looked at afterwards, so bytes that arrive with it are
            // not lost.
            pipe->AdvanceTo(bytes.size(), bytes.size());
            if (result.IsCompleted) break;
        }
        completed = true;
    }, asio::detached);
    io.poll();  // the read waits
    auto flush = [&](std::vector<std::uint8_t> bytes) {
        PipeWriter(pipe).Write(bytes);
        auto done = asio::co_spawn(io, pipe->FlushAsync(), asio::use_future);
        // The poll runs the flush and any read it wakes to the point where they wait again. The
        // future is then ready, so get below does not block the only thread that could complete
        // it.
        io.poll();
        EXPECT_FALSE(done.get().IsCompleted);
    };
    flush({1, 2, 3, 4, 5});  // three taken inline, the read wakes for the rest
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], (std::vector<std::uint8_t>{4, 5}));
    take = 10;
    flush({6, 7});  // all taken inline: the read stays parked
    EXPECT_EQ(taken, (std::vector<std::uint8_t>{1, 2, 3, 6, 7}));
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(pipe->UnconsumedBytes(), 0u);
    // Wakes the parked read with an empty buffer and the completed flag. The empty buffer is not
    // recorded, and the loop ends.
    pipe->CompleteWriter();
    io.poll();
    EXPECT_TRUE(completed);
}

TEST(Pipe, BackPressureAndExaminedBytes) {
    asio::thread_pool pool(2);
    PipeOptions options;
    options.pauseWriterThreshold = 8;
    options.resumeWriterThreshold = 4;
    auto pipe = Pipe::Create(options);
    auto write = [&]() -> asio::awaitable<int> {
        std::vector<std::uint8_t> ten(10, 7);
        PipeWriter(pipe).Write(ten);
        auto result = co_await pipe->FlushAsync();  // waits until the reader consumes
        co_return result.IsCompleted ? 1 : 0;
    };
    auto flushed = asio::co_spawn(pool, write, asio::use_future);
    auto read = [&]() -> asio::awaitable<std::size_t> {
        auto r = co_await pipe->ReadAsync();
        std::size_t seen = r.Buffer.Length();
        // All ten bytes are examined but none consumed, so they still count as unread and stay
        // above the limit of 8.
        pipe->AdvanceTo(0, seen);  // nothing consumed: the writer stays paused
        co_return seen;
    };
    EXPECT_EQ(asio::co_spawn(pool, read, asio::use_future).get(), 10u);
    // The timeout is the wanted outcome: the flush is still waiting after the read.
    EXPECT_EQ(flushed.wait_for(50ms), std::future_status::timeout);
    ReadResult r;
    // Consuming 7 of the 10 leaves 3, below the resume limit of 4, which releases the writer.
    pipe->AdvanceTo(7, 10);
    EXPECT_EQ(flushed.get(), 0);
    pipe->CompleteWriter();
    // The three bytes left were examined before, but the completion makes them readable once more,
    // now with the completed flag set.
    ASSERT_TRUE(pipe->TryRead(r));
    EXPECT_TRUE(r.IsCompleted);
    EXPECT_EQ(r.Buffer.Length(), 3u);
    pool.join();
}

TEST(Pipe, CancellationAndErrors) {
    asio::thread_pool pool(2);
    auto pipe = Pipe::Create();
    CancellationSource source;
    // Nothing is ever written in this test, so the first read can end only through the token.
    source.CancelAfter(20ms, pool.get_executor());
    auto token = source.Token();
    auto read = [&]() -> asio::awaitable<void> { co_await pipe->ReadAsync(token); };
    EXPECT_THROW(asio::co_spawn(pool, read, asio::use_future).get(), OperationCanceledError);
    auto cancelled = [&]() -> asio::awaitable<bool> { co_return (co_await pipe->ReadAsync()).IsCanceled; };
    // No read is pending here. The request is kept for the next read, which returns a cancelled
    // result, whereas a cancelled token makes the read throw.
    pipe->CancelPendingRead();
    EXPECT_TRUE(asio::co_spawn(pool, cancelled, asio::use_future).get());
    // The error given by the writer reaches the reader with its type intact, in place of a normal
    // completed result.
    pipe->CompleteWriter(std::make_exception_ptr(InvalidDataError("boom")));
    EXPECT_THROW(asio::co_spawn(pool, cancelled, asio::use_future).get(), InvalidDataError);
    pool.join();
}

TEST(RingQueue, KeepsOrderAcrossWrapAndGrowth) {
    RingQueue<std::unique_ptr<int>> queue;
    int next = 0;
    int expected = 0;
    // A round pushes 1 to 7 items and pops up to 4, so the queue grows while its front keeps
    // moving. This brings about growth at many different front positions. The items can only be
    // moved, so a copy during growth would not compile.
    for (int round = 0; round < 60; ++round) {
        for (int i = 0; i <= round % 7; ++i) queue.push_back(std::make_unique<int>(next++));
        for (int i = 0; i < round % 5 && !queue.empty(); ++i) ASSERT_EQ(*queue.pop_front(), expected++);
        if (!queue.empty()) {
            // expected is the next value to leave and next - 1 the last one pushed, so both ends
            // and the index are checked without removing anything.
            EXPECT_EQ(*queue.front(), expected);
            EXPECT_EQ(*queue.back(), next - 1);
            EXPECT_EQ(*queue[queue.size() - 1], next - 1);
        }
    }
    while (!queue.empty()) ASSERT_EQ(*queue.pop_front(), expected++);
    EXPECT_EQ(expected, next);
}

TEST(HandlerMemory, OneHandlerAtATimeAndEveryPostRunsOnce) {
    // Declared before the io_context, so it is destroyed after it and outlives any handler still
    // stored in it.
    HandlerMemory memory;
    HandlerAllocator<std::array<char, 64>> small(memory);
    auto* first = small.allocate(1);
    auto* second = small.allocate(1);  // the block is in use: from the heap
    EXPECT_NE(first, second);
    small.deallocate(second, 1);
    small.deallocate(first, 1);
    EXPECT_EQ(small.allocate(1), first);  // the block again
    small.deallocate(first, 1);
    // The block is free at this point, so a different address shows that the size is checked too,
    // not just whether the block is taken.
    HandlerAllocator<std::array<char, 2 * HandlerMemory::Size>> large(memory);
    auto* big = large.allocate(1);
    EXPECT_NE(static_cast<void*>(big), static_cast<void*>(first));
    large.deallocate(big, 1);

    // Through an io_context's executor (also type-erased), in memory or on the heap while it is
    // taken, and through an executor of another kind.
    asio::io_context io;
    asio::any_io_executor any = io.get_executor();
    auto strand = asio::make_strand(io);
    std::vector<int> ran;
    for (int round = 0; round < 3; ++round) {
        PostInMemory(any, memory, [&] { ran.push_back(1); });
        PostInMemory(io.get_executor(), memory, [&] { ran.push_back(2); });
        PostInMemory(asio::any_io_executor(strand), memory, [&] { ran.push_back(3); });
        // The first post of a round holds the memory until this poll runs it, so the others must
        // find room elsewhere. The next round needs the memory to be free again.
        EXPECT_EQ(io.poll(), 3u);
        io.restart();
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
}

TEST(AsyncSemaphore, OnePermitSerialises) {
    asio::thread_pool pool(4);
    AsyncSemaphore lock(1);
    // Plain integers shared by four threads, protected by the semaphore alone. It must keep the
    // threads apart and also make one holder's writes visible to the next.
    int inside = 0, maxInside = 0, total = 0;
    auto work = [&]() -> asio::awaitable<void> {
        for (int i = 0; i < 200; ++i) {
            co_await lock.WaitAsync();
            maxInside = std::max(maxInside, ++inside);
            ++total;
            --inside;
            lock.Release();
        }
    };
    std::vector<std::future<void>> runs;
    for (int i = 0; i < 4; ++i) runs.push_back(asio::co_spawn(pool, work, asio::use_future));
    for (auto& r : runs) r.get();
    EXPECT_EQ(total, 800);
    EXPECT_EQ(maxInside, 1);
    // Each wait was matched by a release, so the one permit is back.
    EXPECT_EQ(lock.CurrentCount(), 1);
    pool.join();
}

TEST(TimerAwaitable, TicksThenStopWakesWithFalse) {
    asio::thread_pool pool(2);
    auto timer = Tidewire::Internal::TimerAwaitable::Create(pool.get_executor(), 10ms, 10ms);
    timer->Start();
    auto loop = [&]() -> asio::awaitable<int> {
        int ticks = 0;
        for (;;) {
            bool running = co_await timer->NextTickAsync();
            if (!running) break;
            // Stops the timer from inside its own loop. The loop then waits once more and must get
            // false, rather than a fourth tick or an endless wait.
            if (++ticks == 3) timer->Stop();
        }
        co_return ticks;
    };
    EXPECT_EQ(asio::co_spawn(pool, loop, asio::use_future).get(), 3);
    timer->Dispose();
    // A stopped timer may still be disposed, but a disposed one rejects further calls to Stop.
    EXPECT_THROW(timer->Stop(), ObjectDisposedError);
    pool.join();
}

}  // namespace
}  // namespace Kestrune::Network::Async
