/*
 * Checks a binary search that works over vectors and LimitQueue alike, with a comparer supplied by
 * the caller. A hit returns the index; a miss returns the bitwise complement of the insertion
 * position, so a negative result still says where the value belongs. The input must already be
 * sorted in the comparer's order.
 */
#include "kestrune/core/algorithm/read_only_list_extensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "kestrune/core/algorithm/limit_queue.h"

namespace Kestrune::Algorithm::Extensions {
namespace {

// The element comes first and the sought value second; swapping them would reverse the search
// direction.
int CompareInt(const int& element, const int& value) {
    return element < value ? -1 : (element > value ? 1 : 0);
}

TEST(ReadOnlyListExtensionsTest, BinarySearch) {
    const std::vector<int> list{1, 3, 5};
    // 4 belongs at index 2, so the result is ~2 = -3; 6 belongs past the end, giving ~3 = -4.
    const std::pair<int, int> cases[] = {{1, 0}, {3, 1}, {5, 2}, {4, -3}, {0, -1}, {6, -4}, {2, -2}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(expected, ReadOnlyListExtensions::BinarySearch(list, value, CompareInt)) << value;
    EXPECT_EQ(-1, ReadOnlyListExtensions::BinarySearch(std::vector<int>{}, 3, CompareInt));
}

TEST(ReadOnlyListExtensionsTest, SubrangeAndValueOfAnotherType) {
    struct Message {
        float y;
    };
    const std::vector<Message> list{{0}, {10}, {20}, {30}, {40}};
    auto byY = [](const Message& m, double y) { return m.y < y ? -1 : (m.y > y ? 1 : 0); };
    EXPECT_EQ(3, ReadOnlyListExtensions::BinarySearch(list, 30.0, byY));
    // The search covers indexes 1 to 3, so 5.0 yields the range's start and 35.0 the position just
    // past it, not positions in the whole list.
    EXPECT_EQ(~1, ReadOnlyListExtensions::BinarySearch(list, 1, 3, 5.0, byY));
    EXPECT_EQ(~4, ReadOnlyListExtensions::BinarySearch(list, 1, 3, 35.0, byY));
}

TEST(ReadOnlyListExtensionsTest, SearchesALimitQueue) {
    LimitQueue<int> queue(3);
    for (int v : {1, 3, 5, 7}) queue.Enqueue(v);  // holds 3, 5, 7 from slot 1 on
    // The result is the queue's own index: 7 is at index 2 although it sits in slot 0.
    EXPECT_EQ(2, ReadOnlyListExtensions::BinarySearch(queue, 7, CompareInt));
    EXPECT_EQ(~0, ReadOnlyListExtensions::BinarySearch(queue, 1, CompareInt));
}

TEST(ReadOnlyListExtensionsTest, MissingArguments) {
    const std::vector<int>* none = nullptr;
    try {
        ReadOnlyListExtensions::BinarySearch(none, 1, CompareInt);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("array", e.what());
    }
    std::function<int(const int&, const int&)> empty;
    try {
        ReadOnlyListExtensions::BinarySearch(std::vector<int>{1}, 1, empty);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("comparer", e.what());
    }
}

TEST(ReadOnlyListExtensionsTest, GetMedian) {
    EXPECT_EQ(2, ReadOnlyListExtensions::GetMedian(0, 4));
    EXPECT_EQ(0, ReadOnlyListExtensions::GetMedian(0, 1));
    // Adding the two bounds first would overflow int; the low bound plus half the difference,
    // 2147483645 + 1, does not.
    EXPECT_EQ(2147483646, ReadOnlyListExtensions::GetMedian(2147483645, 2147483647));  // no overflow
}

}  // namespace
}  // namespace Kestrune::Algorithm::Extensions
