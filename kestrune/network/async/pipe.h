#pragma once
// A byte pipe for one writer and one reader on any threads. The writer fills pooled segments and
// flushes them to the reader; a flush waits (back-pressure) while the reader has at least
// `pauseWriterThreshold` unconsumed bytes, until fewer than `resumeWriterThreshold` remain.
// The reader sees flushed bytes as a multi-segment sequence and reports how much it consumed and
// examined; a read waits for bytes beyond what was examined. Consumed segments are kept for reuse
// (a few) and the waiting read is woken through memory of the pipe's own, so a pipe in steady
// use allocates nothing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>

#include "kestrune/network/async/buffer_writer.h"
#include "kestrune/network/async/byte_array_pool.h"
#include "kestrune/network/async/byte_sequence.h"
#include "kestrune/network/async/cancellation.h"
#include "kestrune/network/async/completion.h"
#include "kestrune/network/async/handler_memory.h"
#include "kestrune/network/async/ring_queue.h"

namespace Kestrune::Network::Async {

struct PipeOptions {
    std::size_t pauseWriterThreshold = 64 * 1024;
    std::size_t resumeWriterThreshold = 32 * 1024;
    std::size_t minimumSegmentSize = 4096;
};

struct ReadResult {
    ByteSequence Buffer;
    bool IsCanceled = false;
    bool IsCompleted = false;
};

struct FlushResult {
    bool IsCanceled = false;
    bool IsCompleted = false;
};

// Why a waiting read woke; `error` set when its token cancelled it.
struct ReadWake {
    std::exception_ptr error;
};

// Takes bytes a flush made readable, on the flushing thread; returns how many it consumed.
using InlineReader = std::function<std::size_t(const ByteSequence& buffer)>;

class Pipe : public std::enable_shared_from_this<Pipe> {
public:
    static std::shared_ptr<Pipe> Create(PipeOptions options = {});
    explicit Pipe(PipeOptions options);
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // Writer side.
    std::span<std::uint8_t> GetMemory(std::size_t sizeHint = 0);
    void Advance(std::size_t count);
    asio::awaitable<FlushResult> FlushAsync();
    // FlushAsync in two steps, for callers on other executor types: TryFlush publishes and
    // returns the result, or none when the flush must wait for the reader; FlushWaitAsync then
    // waits (any completion token) and completes with the result.
    std::optional<FlushResult> TryFlush() { return Publish(); }
    template <class CompletionToken>
    auto FlushWaitAsync(CompletionToken&& token) {
        return asio::async_initiate<CompletionToken, void(FlushResult)>(
            [this](auto handler) {
                Completion<FlushResult> completion(std::move(handler));
                if (auto now = ParkFlush(completion)) completion(*now);
            },
            token);
    }
    void CancelPendingFlush();
    void CompleteWriter(std::exception_ptr error = nullptr);
    // True when a flush now would wait for the reader (back-pressure).
    bool FlushWouldWait() const;

    // Reader side. A read of a pipe whose writer completed with an error throws that error.
    // A token cancellation throws OperationCanceledError; CancelPendingRead yields IsCanceled.
    // The reader keeps the pipe alive until its read has ended (the wake is posted in the pipe's
    // memory).
    asio::awaitable<ReadResult> ReadAsync(CancellationToken token = {});
    bool TryRead(ReadResult& result);
    // Byte counts from the start of the last read's buffer.
    void AdvanceTo(std::size_t consumed, std::size_t examined);
    void CancelPendingRead();
    void CompleteReader(std::exception_ptr error = nullptr);
    // While a read waits with nothing examined, a flush first offers the new bytes to `reader`
    // on the flushing thread, and the waiting read wakes only for what it left (or for a
    // cancellation or completion). The waiting read stays parked during an offer; one offer
    // runs at a time.
    void SetInlineReader(InlineReader reader);

    std::size_t UnconsumedBytes() const;

private:
    struct Segment {
        PooledArray memory;
        std::size_t start = 0;
        std::size_t end = 0;
    };

    bool TryReadLocked(ReadResult& result);
    void FailPendingRead(std::uint64_t sequence);
    Completion<ReadWake> TakeReaderIfReadyLocked();
    void ConsumeLocked(std::size_t consumed, std::size_t examined, std::vector<Completion<FlushResult>>& flushes);
    // Makes the unflushed bytes readable, then offers them inline or wakes the reader. Returns
    // the flush's result, taken under the same lock, or none when the flush must wait.
    std::optional<FlushResult> Publish();
    std::optional<FlushResult> FlushResultLocked();
    // Keeps `completion` until the reader makes room; or returns the result at once.
    std::optional<FlushResult> ParkFlush(Completion<FlushResult>& completion);
    // Drops a consumed segment, keeping its memory for reuse when there is room.
    void RecycleLocked(Segment segment);

    static constexpr std::size_t MaximumSpareSegments = 2;

    const PipeOptions options_;
    mutable std::mutex mutex_;
    RingQueue<Segment> segments_;
    std::vector<PooledArray> spare_;  // consumed segments of the minimum size
    std::vector<ByteSpan> spans_;  // the reader's view of the last read
    std::size_t readable_ = 0;     // flushed, not consumed
    std::size_t unflushed_ = 0;
    std::size_t examined_ = 0;     // of readable_, from the front
    bool readCancel_ = false;
    bool flushCancel_ = false;
    bool writerCompleted_ = false;
    bool readerCompleted_ = false;
    std::exception_ptr writerError_;
    std::uint64_t readSequence_ = 0;
    std::uint64_t failedReadSequence_ = 0;
    std::uint64_t pendingReadSequence_ = 0;
    Completion<ReadWake> pendingRead_;
    HandlerMemory readWakeMemory_;  // the waiting read's wake-up post
    std::vector<Completion<FlushResult>> pendingFlushes_;
    std::shared_ptr<const InlineReader> inlineReader_;
    std::vector<ByteSpan> inlineSpans_;  // the offer's view
    bool offering_ = false;
};

// The reading end of a pipe.
class PipeReader {
public:
    PipeReader() = default;
    explicit PipeReader(std::shared_ptr<Pipe> pipe) : pipe_(std::move(pipe)) {}
    asio::awaitable<ReadResult> ReadAsync(CancellationToken token = {}) const { return pipe_->ReadAsync(std::move(token)); }
    bool TryRead(ReadResult& result) const { return pipe_->TryRead(result); }
    void AdvanceTo(std::size_t consumed) const { pipe_->AdvanceTo(consumed, consumed); }
    void AdvanceTo(std::size_t consumed, std::size_t examined) const { pipe_->AdvanceTo(consumed, examined); }
    void CancelPendingRead() const { pipe_->CancelPendingRead(); }
    void Complete(std::exception_ptr error = nullptr) const { pipe_->CompleteReader(std::move(error)); }
    void SetInlineReader(InlineReader reader) const { pipe_->SetInlineReader(std::move(reader)); }
    explicit operator bool() const noexcept { return pipe_ != nullptr; }

private:
    std::shared_ptr<Pipe> pipe_;
};

// The writing end of a pipe.
class PipeWriter final : public IBufferWriter {
public:
    PipeWriter() = default;
    explicit PipeWriter(std::shared_ptr<Pipe> pipe) : pipe_(std::move(pipe)) {}
    std::span<std::uint8_t> GetSpan(std::size_t sizeHint = 0) override { return pipe_->GetMemory(sizeHint); }
    void Advance(std::size_t count) override { pipe_->Advance(count); }
    asio::awaitable<FlushResult> FlushAsync() const { return pipe_->FlushAsync(); }
    std::optional<FlushResult> TryFlush() const { return pipe_->TryFlush(); }
    template <class CompletionToken>
    auto FlushWaitAsync(CompletionToken&& token) const {
        return pipe_->FlushWaitAsync(std::forward<CompletionToken>(token));
    }
    void CancelPendingFlush() const { pipe_->CancelPendingFlush(); }
    bool FlushWouldWait() const { return pipe_->FlushWouldWait(); }
    void Complete(std::exception_ptr error = nullptr) const { pipe_->CompleteWriter(std::move(error)); }
    explicit operator bool() const noexcept { return pipe_ != nullptr; }

private:
    std::shared_ptr<Pipe> pipe_;
};

}  // namespace Kestrune::Network::Async
