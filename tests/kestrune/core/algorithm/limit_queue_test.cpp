/*
 * Pins down a fixed-capacity ring queue that overwrites its oldest entry when full. Indexes count
 * from the oldest entry, while the reset delegate receives raw slot numbers. Removing or clearing
 * can leave old objects in their slots, and several tests read them back on purpose. Filled builds
 * the usual queue and Entries lists it from oldest to newest.
 */
#include "kestrune/core/algorithm/limit_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune::Algorithm {
namespace {

using Queue = LimitQueue<std::string>;

std::vector<std::string> Entries(const Queue& q) {
    std::vector<std::string> out;
    for (const auto& e : q) out.push_back(e);
    return out;
}

// The final true makes the value-returning reads throw on an empty queue; EmptyQueue covers both
// settings.
Queue Filled(std::initializer_list<const char*> values, int size = 3, Queue::ResetDelegate reset = nullptr) {
    Queue q(size, std::move(reset), true);
    for (const char* v : values) q.Enqueue(v);
    return q;
}

TEST(LimitQueueTest, FullQueueOverwritesOldest) {
    Queue q = Filled({"a", "b", "c", "d"});
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), Entries(q));
    EXPECT_EQ("b", q.Peek());
    EXPECT_EQ("d", q.Last());
    EXPECT_EQ("b", q[0]);
    EXPECT_EQ(3, q.Count());
}

TEST(LimitQueueTest, EnqueueIndexReusesOldestSlot) {
    Queue q = Filled({"a", "b", "c"});
    // EnqueueIndex claims the newest position without writing to it. On a full queue that drops
    // "a" and moves the start to "b", so the claimed entry, index 2, still holds "a" until the
    // caller overwrites it through Ref.
    EXPECT_EQ(2, q.EnqueueIndex());
    EXPECT_EQ("a", q[2]);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), Entries(q));
    q.Ref(2) = "d";
    EXPECT_EQ("d", q.Last());
    Queue partial = Filled({"x"});
    EXPECT_EQ(1, partial.EnqueueIndex());
    EXPECT_EQ(2, partial.Count());
}

TEST(LimitQueueTest, EmptyQueue) {
    Queue throwing(3, nullptr, true);
    std::string out = "stale";
    // The overloads with an out parameter report emptiness by returning false, even on a queue set
    // to throw, and here they replace the stale text with an empty string.
    EXPECT_FALSE(throwing.Dequeue(out));
    EXPECT_EQ("", out);
    out = "stale";
    EXPECT_FALSE(throwing.Peek(out));
    EXPECT_EQ("", out);
    EXPECT_FALSE(throwing.Last(out));
    // The unary plus turns the captureless lambdas into plain function pointers, giving the braced
    // list one element type to deduce.
    for (auto call :
         {+[](Queue& q) { q.Dequeue(); }, +[](Queue& q) { q.Peek(); }, +[](Queue& q) { q.Last(); }}) {
        try {
            call(throwing);
            FAIL() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ("queue is empty", e.what());
        }
    }
    Queue quiet(3, nullptr, false);
    EXPECT_EQ("", quiet.Dequeue());
    EXPECT_EQ("", quiet.Peek());
    EXPECT_TRUE(quiet.IsEmpty());
}

TEST(LimitQueueTest, DequeueKeepsSlotObject) {
    Queue q = Filled({"a", "b"});
    std::string out;
    EXPECT_TRUE(q.Dequeue(out));
    EXPECT_EQ("a", out);
    EXPECT_EQ(1, q.Count());
    EXPECT_EQ("a", q[-1]);  // the slot before the oldest still holds it
    EXPECT_EQ("b", q.Dequeue());
    EXPECT_TRUE(q.IsEmpty());
}

TEST(LimitQueueTest, ResetMax) {
    std::vector<int> resetSlots;
    Queue q = Filled({"a", "b", "c"}, 3, [&](int slot, std::string& item) {
        resetSlots.push_back(slot);
        item = "reset";
    });
    // Passing false changes the maximum and empties the queue without calling the delegate.
    q.ResetMax(2, false);
    EXPECT_EQ(2, q.Max());
    EXPECT_EQ(0, q.Count());
    EXPECT_TRUE(resetSlots.empty());
    q.Enqueue("x");
    q.Enqueue("y");
    q.Enqueue("z");
    EXPECT_EQ((std::vector<std::string>{"y", "z"}), Entries(q));
    q.ResetMax(3, true);
    EXPECT_EQ(3, q.Max());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), resetSlots);
    EXPECT_EQ("reset", q[2]);
    q.Enqueue("k");
    // 4 exceeds the capacity of 3 and 0 is too small, so both calls are ignored: "k" stays queued
    // and the maximum stays 3.
    q.ResetMax(4, true);
    q.ResetMax(0, true);
    EXPECT_EQ(3, q.Max());
    EXPECT_EQ(1, q.Count());
    EXPECT_EQ(3, q.Capacity());
}

TEST(LimitQueueTest, ResetMaxWithoutDelegateDefaultsSlots) {
    Queue q = Filled({"a", "b", "c"});
    q.ResetMax(2, true);
    EXPECT_EQ("", q[0]);
    EXPECT_EQ("", q[1]);
    EXPECT_EQ("", q[2]);  // wraps to slot 0 while the maximum is 2
    q.ResetMax(3, false);
    EXPECT_EQ("c", q[2]);  // the slot beyond the old maximum kept its object
}

TEST(LimitQueueTest, Clear) {
    Queue keep = Filled({"a", "b", "c"});
    keep.Clear(false);
    EXPECT_EQ(0, keep.Count());
    EXPECT_EQ("a", keep[0]);
    EXPECT_EQ("c", keep[2]);

    std::vector<int> order;
    // Five values in three slots leave "d" in slot 0, "e" in slot 1 and "c" in slot 2; the
    // delegate then runs from oldest to newest.
    Queue q = Filled({"a", "b", "c", "d", "e"}, 3, [&](int slot, std::string&) { order.push_back(slot); });
    q.Clear(true);  // oldest at slot 2
    EXPECT_EQ((std::vector<int>{2, 0, 1}), order);
    EXPECT_EQ(0, q.Count());
    q.Enqueue("f");
    EXPECT_EQ("f", q.Ref(0));  // start stays at slot 2

    Queue plain = Filled({"a", "b"});
    plain.Clear(true);
    EXPECT_EQ("", plain[0]);
}

TEST(LimitQueueTest, EnumerationRereadsCount) {
    Queue q = Filled({"a", "b", "c"});
    std::vector<std::string> seen;
    // The Dequeue in the first pass lowers the count from 3 to 2, and the running loop must
    // notice, so it visits two elements. The test fixes their number, not which ones they are.
    for (const auto& e : q) {
        seen.push_back(e);
        if (seen.size() == 1) q.Dequeue();
    }
    EXPECT_EQ(2u, seen.size());
}

TEST(LimitQueueTest, BadArguments) {
    for (int size : {0, -1}) {
        try {
            Queue q(size);
            FAIL();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ("size", e.what());
        }
    }
    Queue q = Filled({"a"});
    // With the oldest entry in slot 0, index -1 has no slot to refer to. The same index is valid
    // in DequeueKeepsSlotObject, where the start has moved to slot 1.
    EXPECT_THROW(q[-1], std::out_of_range);
    EXPECT_NO_THROW(q[7]);  // modulo the maximum
}

}  // namespace
}  // namespace Kestrune::Algorithm
