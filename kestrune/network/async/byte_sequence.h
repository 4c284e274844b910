#pragma once
// A read-only byte sequence that may be split over several memory segments. It views memory
// owned elsewhere (the pipe or the caller) and is cheap to copy and slice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace Kestrune::Network::Async {

using ByteSpan = std::span<const std::uint8_t>;

// Copies `from` to `to` in pieces of 2 KiB: above that size the C library's memcpy turns to
// `rep movsb`, which some processors run ten times slower when the destination lies a few bytes
// past the source modulo the page; in pieces every offset copies fast.
inline void CopyBytes(ByteSpan from, std::uint8_t* to) {
    constexpr std::size_t Piece = 2048;
    for (std::size_t at = 0; at < from.size(); at += Piece) std::copy_n(from.data() + at, std::min(Piece, from.size() - at), to + at);
}

class ByteSequence {
public:
    ByteSequence() = default;
    explicit ByteSequence(ByteSpan single) : single_(single), length_(single.size()) {}
    // Views `count` segments; the array must outlive the sequence and its slices.
    ByteSequence(const ByteSpan* segments, std::size_t count) : segments_(segments), count_(count) {
        for (std::size_t i = 0; i < count; ++i) length_ += segments[i].size();
        SkipEmpty();
    }

    std::size_t Length() const noexcept { return length_; }
    bool Empty() const noexcept { return length_ == 0; }
    bool IsSingleSegment() const noexcept { return segments_ == nullptr || FirstSpan().size() == length_; }

    // The contiguous start of the sequence (the first segment's part inside the sequence).
    ByteSpan FirstSpan() const noexcept {
        if (!segments_) return single_;
        if (first_ >= count_) return {};
        auto span = segments_[first_].subspan(offset_);
        return span.first(std::min(span.size(), length_));
    }

    // Calls f(span) for each non-empty segment part, in order.
    template <class F>
    void ForEachSegment(F&& f) const {
        if (!segments_) {
            if (!single_.empty()) f(single_);
            return;
        }
        std::size_t left = length_;
        std::size_t offset = offset_;
        for (std::size_t i = first_; i < count_ && left > 0; ++i) {
            auto span = segments_[i].subspan(offset);
            offset = 0;
            span = span.first(std::min(span.size(), left));
            if (span.empty()) continue;
            left -= span.size();
            f(span);
        }
    }

    // The sequence without its first `start` bytes.
    ByteSequence Slice(std::size_t start) const { return Slice(start, length_ - std::min(start, length_)); }

    ByteSequence Slice(std::size_t start, std::size_t length) const {
        if (start > length_ || length > length_ - start) throw std::out_of_range("ByteSequence::Slice");
        ByteSequence result = *this;
        result.length_ = length;
        if (!segments_) {
            result.single_ = single_.subspan(start, length);
            return result;
        }
        std::size_t skip = start;
        while (result.first_ < count_) {
            std::size_t avail = segments_[result.first_].size() - result.offset_;
            if (skip < avail) break;
            skip -= avail;
            ++result.first_;
            result.offset_ = 0;
        }
        result.offset_ += skip;
        result.SkipEmpty();
        return result;
    }

    // Copies the first min(Length(), destination.size()) bytes; returns the count.
    std::size_t CopyTo(std::span<std::uint8_t> destination) const {
        std::size_t copied = 0;
        ForEachSegment([&](ByteSpan span) {
            std::size_t n = std::min(span.size(), destination.size() - copied);
            CopyBytes(span.first(n), destination.data() + copied);
            copied += n;
        });
        return copied;
    }

private:
    void SkipEmpty() {
        while (segments_ && first_ < count_ && segments_[first_].size() == offset_ && length_ > 0) {
            ++first_;
            offset_ = 0;
        }
    }

    ByteSpan single_{};
    const ByteSpan* segments_ = nullptr;
    std::size_t count_ = 0;
    std::size_t first_ = 0;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

}  // namespace Kestrune::Network::Async
