/*
 * Moves bytes from a writer to a reader through a queue of segments under one mutex. GetMemory and
 * Advance fill the last segment, Publish turns unflushed bytes into readable ones, and
 * TryReadLocked shows them to the reader until AdvanceTo drops them through ConsumeLocked. Either
 * side may park a completion: a read when nothing new is there, a flush when too much is unread.
 * Parked completions are moved out under the lock and called after its release, so that what they
 * resume can use the pipe again.
 */
#include "kestrune/network/async/pipe.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include <asio/async_result.hpp>
#include <asio/use_awaitable.hpp>

#include "kestrune/network/async/errors.h"

namespace Kestrune::Network::Async {

std::shared_ptr<Pipe> Pipe::Create(PipeOptions options) { return std::make_shared<Pipe>(options); }

Pipe::Pipe(PipeOptions options) : options_(options) { spare_.reserve(MaximumSpareSegments); }

std::span<std::uint8_t> Pipe::GetMemory(std::size_t sizeHint) {
    std::size_t need = std::max<std::size_t>(sizeHint, 1);
    std::lock_guard lock(mutex_);
    if (!segments_.empty()) {
        auto& tail = segments_.back();
        // A tail too short for the hint is left as it is and a new segment follows it. Advance
        // counts in the last segment, so it belongs to the latest GetMemory.
        if (tail.memory.size() - tail.end >= need) return tail.memory.span().subspan(tail.end);
    }
    Segment segment;
    if (!spare_.empty() && spare_.back().size() >= need) {
        segment.memory = std::move(spare_.back());
        spare_.pop_back();
    } else {
        segment.memory = ByteArrayPool::Shared().Rent(std::max(options_.minimumSegmentSize, need));
    }
    segments_.push_back(std::move(segment));
    return segments_.back().memory.span();
}

void Pipe::RecycleLocked(Segment segment) {
    // Compares with the power of two at or above the minimum (4096 stays 4096, 5000 becomes 8192),
    // so a segment rented larger for a big hint is not kept.
    if (spare_.size() < MaximumSpareSegments && segment.memory.size() == std::bit_ceil(options_.minimumSegmentSize))
        spare_.push_back(std::move(segment.memory));
}

void Pipe::Advance(std::size_t count) {
    std::lock_guard lock(mutex_);
    if (count == 0) return;
    if (segments_.empty() || segments_.back().memory.size() - segments_.back().end < count)
        throw std::out_of_range("Pipe::Advance past the memory handed out");
    segments_.back().end += count;
    unflushed_ += count;
}

Completion<ReadWake> Pipe::TakeReaderIfReadyLocked() {
    // An offer keeps the read parked. What would wake it meanwhile stays in the flags and counts,
    // and Publish looks again when the offer ends.
    if (pendingRead_ && !offering_ && (readCancel_ || writerCompleted_ || readable_ > examined_)) return std::move(pendingRead_);
    return {};
}

void Pipe::SetInlineReader(InlineReader reader) {
    auto shared = reader ? std::make_shared<const InlineReader>(std::move(reader)) : nullptr;
    std::lock_guard lock(mutex_);
    inlineReader_ = std::move(shared);
}

std::optional<FlushResult> Pipe::FlushResultLocked() {
    if (flushCancel_) {
        flushCancel_ = false;
        return FlushResult{true, readerCompleted_};
    }
    if (readerCompleted_) return FlushResult{false, true};
    // With the defaults, 65535 unread bytes let a flush through and 65536 make it wait.
    if (readable_ < options_.pauseWriterThreshold) return FlushResult{};
    return std::nullopt;
}

std::optional<FlushResult> Pipe::Publish() {
    Completion<ReadWake> reader;
    ReadWake wake;
    std::shared_ptr<const InlineReader> offer;
    std::optional<FlushResult> result;
    {
        std::lock_guard lock(mutex_);
        readable_ += std::exchange(unflushed_, 0);
        if (inlineReader_ && pendingRead_ && !offering_ && !readCancel_ && !writerCompleted_ && !readerCompleted_ &&
            failedReadSequence_ != pendingReadSequence_ && examined_ == 0 && readable_ > 0) {
            offering_ = true;
            // The shared copy lets SetInlineReader replace the reader while this offer still runs
            // the old one outside the lock.
            offer = inlineReader_;
            inlineSpans_.clear();
            std::size_t left = readable_;
            for (std::size_t i = 0; i < segments_.size() && left > 0; ++i) {
                auto& segment = segments_[i];
                std::size_t n = std::min(segment.end - segment.start, left);
                inlineSpans_.emplace_back(segment.memory.data() + segment.start, n);
                left -= n;
            }
        } else {
            reader = TakeReaderIfReadyLocked();
            result = FlushResultLocked();
        }
    }
    if (offer) {
        std::size_t consumed = 0;
        try {
            consumed = (*offer)(ByteSequence(inlineSpans_.data(), inlineSpans_.size()));
        } catch (...) {
            consumed = 0;  // the reader gets the bytes
        }
        std::vector<Completion<FlushResult>> flushes;
        {
            std::lock_guard lock(mutex_);
            // Examined is 0, so any rest counts as new: of 100 bytes offered and 60 taken, 40
            // remain and wake the read.
            ConsumeLocked(std::min(consumed, readable_), 0, flushes);
            offering_ = false;
            // The token fired during the offer, and FailPendingRead left the wake to this place.
            if (pendingRead_ && failedReadSequence_ == pendingReadSequence_) {
                reader = std::move(pendingRead_);
                wake.error = std::make_exception_ptr(OperationCanceledError());
            } else {
                reader = TakeReaderIfReadyLocked();
            }
            // Taken after the offer, so bytes consumed inline no longer hold the writer back.
            result = FlushResultLocked();
        }
        for (auto& flush : flushes) flush(FlushResult{});
    }
    if (reader) reader(std::move(wake));
    return result;
}

asio::awaitable<FlushResult> Pipe::FlushAsync() {
    // The result is taken with the publication, so the woken reader finds the lock free.
    if (auto now = Publish()) co_return *now;
    co_return co_await FlushWaitAsync(asio::use_awaitable);
}

std::optional<FlushResult> Pipe::ParkFlush(Completion<FlushResult>& completion) {
    std::lock_guard lock(mutex_);
    // Asked again because the reader may have made room since Publish. The completion is moved
    // from only when it parks, so the caller can still use it otherwise.
    if (auto now = FlushResultLocked()) return now;
    pendingFlushes_.push_back(std::move(completion));
    return std::nullopt;
}

void Pipe::CancelPendingFlush() {
    std::vector<Completion<FlushResult>> flushes;
    bool completed;
    {
        std::lock_guard lock(mutex_);
        completed = readerCompleted_;
        if (pendingFlushes_.empty()) {
            // With no flush parked, the next flush result reports the cancel.
            flushCancel_ = true;
            return;
        }
        flushes.swap(pendingFlushes_);
    }
    for (auto& flush : flushes) flush(FlushResult{true, completed});
}

void Pipe::CompleteWriter(std::exception_ptr error) {
    Completion<ReadWake> reader;
    {
        std::lock_guard lock(mutex_);
        if (writerCompleted_) return;
        readable_ += std::exchange(unflushed_, 0);
        writerCompleted_ = true;
        writerError_ = std::move(error);
        reader = TakeReaderIfReadyLocked();
    }
    if (reader) reader(ReadWake{});
}

bool Pipe::TryReadLocked(ReadResult& result) {
    bool cancel = readCancel_;
    // A pending cancel comes first; otherwise the writer's error is thrown even while bytes are
    // unread.
    if (!cancel && writerError_) std::rethrow_exception(writerError_);
    if (!cancel && !writerCompleted_ && readable_ <= examined_) return false;
    readCancel_ = false;
    spans_.clear();
    std::size_t left = readable_;
    for (std::size_t i = 0; i < segments_.size() && left > 0; ++i) {
        auto& segment = segments_[i];
        // A segment may also hold unflushed bytes: with 100 readable and 50 more advanced, the
        // span ends after 100.
        std::size_t n = std::min(segment.end - segment.start, left);
        spans_.emplace_back(segment.memory.data() + segment.start, n);
        left -= n;
    }
    result.Buffer = ByteSequence(spans_.data(), spans_.size());
    result.IsCanceled = cancel;
    result.IsCompleted = writerCompleted_ && !cancel;
    return true;
}

bool Pipe::TryRead(ReadResult& result) {
    std::lock_guard lock(mutex_);
    return TryReadLocked(result);
}

asio::awaitable<ReadResult> Pipe::ReadAsync(CancellationToken token) {
    token.ThrowIfCancellationRequested();
    ReadResult result;
    for (;;) {
        std::uint64_t sequence;
        {
            std::lock_guard lock(mutex_);
            if (TryReadLocked(result)) break;
            // Numbers start at 1, so the initial 0 of failedReadSequence_ matches no read. Each
            // turn of the loop takes its own, which keeps a late token callback from failing a
            // later wait.
            sequence = ++readSequence_;
        }
        CancellationRegistration registration;
        if (token.CanBeCanceled()) {
            std::weak_ptr<Pipe> weak = weak_from_this();
            registration = token.Register([weak, sequence] {
                if (auto pipe = weak.lock()) pipe->FailPendingRead(sequence);
            });
        }
        auto wake = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(ReadWake)>(
            [this, sequence](auto handler) {
                std::unique_lock lock(mutex_);
                Completion<ReadWake> completion(std::move(handler), &readWakeMemory_);
                // The token may have fired after its registration but before this point, when
                // there was no parked read to fail.
                if (failedReadSequence_ == sequence) {
                    lock.unlock();
                    completion(ReadWake{std::make_exception_ptr(OperationCanceledError())});
                    return;
                }
                // A flush, completion or cancel since TryReadLocked found no read to wake, so
                // parking without this test could miss it.
                if (readCancel_ || writerCompleted_ || readable_ > examined_) {
                    lock.unlock();
                    completion(ReadWake{});
                    return;
                }
                pendingRead_ = std::move(completion);
                pendingReadSequence_ = sequence;
            },
            asio::use_awaitable);
        registration.Dispose();
        // A wake without an error promises nothing; the loop tests the state anew.
        if (wake.error) std::rethrow_exception(wake.error);
    }
    co_return result;
}

void Pipe::FailPendingRead(std::uint64_t sequence) {
    Completion<ReadWake> reader;
    {
        std::lock_guard lock(mutex_);
        failedReadSequence_ = sequence;
        // During an offer the read stays parked; the offer's end wakes it with the error.
        if (pendingRead_ && pendingReadSequence_ == sequence && !offering_) reader = std::move(pendingRead_);
    }
    if (reader) reader(ReadWake{std::make_exception_ptr(OperationCanceledError())});
}

void Pipe::ConsumeLocked(std::size_t consumed, std::size_t examined, std::vector<Completion<FlushResult>>& flushes) {
    std::size_t left = consumed;
    readable_ -= consumed;
    // Rebased to the new front: with 40 readable, consuming 10 and examining 40 leaves 30 readable
    // and 30 examined, and the next read waits for a 31st byte.
    examined_ = examined > consumed ? examined - consumed : 0;
    while (!segments_.empty()) {
        auto& front = segments_.front();
        std::size_t n = std::min(front.end - front.start, left);
        front.start += n;
        left -= n;
        // The last segment stays even when empty, since the writer may hold memory in it that
        // Advance will count.
        if (front.start == front.end && segments_.size() > 1) {
            RecycleLocked(segments_.pop_front());
            continue;
        }
        break;
    }
    // A parked flush needs the lower threshold: with the defaults and 70000 unread bytes,
    // consuming 10000 is not enough; it resumes at 32767 or fewer.
    if (!pendingFlushes_.empty() && readable_ < options_.resumeWriterThreshold) flushes.swap(pendingFlushes_);
}

void Pipe::AdvanceTo(std::size_t consumed, std::size_t examined) {
    std::vector<Completion<FlushResult>> flushes;
    {
        std::lock_guard lock(mutex_);
        if (consumed > readable_ || examined > readable_) throw std::out_of_range("Pipe::AdvanceTo past the read buffer");
        ConsumeLocked(consumed, examined, flushes);
    }
    for (auto& flush : flushes) flush(FlushResult{});
}

void Pipe::CancelPendingRead() {
    Completion<ReadWake> reader;
    {
        std::lock_guard lock(mutex_);
        // Stays set when no read is parked, so the next read returns canceled.
        readCancel_ = true;
        reader = TakeReaderIfReadyLocked();
    }
    if (reader) reader(ReadWake{});
}

void Pipe::CompleteReader(std::exception_ptr) {
    std::vector<Completion<FlushResult>> flushes;
    {
        std::lock_guard lock(mutex_);
        readerCompleted_ = true;
        flushes.swap(pendingFlushes_);
    }
    for (auto& flush : flushes) flush(FlushResult{false, true});
}

bool Pipe::FlushWouldWait() const {
    std::lock_guard lock(mutex_);
    // Adds the unflushed bytes because a flush would publish them first: 60000 and 6000 make
    // 66000, above the default 65536. The cancel flag is looked at but not used up.
    return !flushCancel_ && !readerCompleted_ && readable_ + unflushed_ >= options_.pauseWriterThreshold;
}

std::size_t Pipe::UnconsumedBytes() const {
    std::lock_guard lock(mutex_);
    return readable_;
}

}  // namespace Kestrune::Network::Async
