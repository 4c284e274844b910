#pragma once

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace Kestrune::Algorithm::Extensions {

namespace Detail {
template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class S>
struct IsNullable<std::function<S>> : std::true_type {};
}  // namespace Detail

// Binary search over any random-access list (size() and operator[] by int), with a comparer
// (element, value) -> int: negative when the element lies before value, 0 on a match.
struct ReadOnlyListExtensions {
    // Index of a matching element, or the bitwise complement of the insertion point.
    template <class List, class TValue, class Comparer>
    static int BinarySearch(const List* list, const TValue& value, const Comparer& comparer) {
        if (list == nullptr) throw std::invalid_argument("array");
        return BinarySearch(list, 0, static_cast<int>(list->size()), value, comparer);
    }

    template <class List, class TValue, class Comparer>
    static int BinarySearch(const List* list, int index, int length, const TValue& value,
                            const Comparer& comparer) {
        if (list == nullptr) throw std::invalid_argument("array");
        if constexpr (Detail::IsNullable<Comparer>::value) {
            if (!comparer) throw std::invalid_argument("comparer");
        }
        int lo = index;
        int hi = index + length - 1;
        while (lo <= hi) {
            int mid = GetMedian(lo, hi);
            int c = comparer((*list)[mid], value);
            if (c == 0) return mid;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return ~lo;
    }

    template <class List, class TValue, class Comparer>
    static int BinarySearch(const List& list, const TValue& value, const Comparer& comparer) {
        return BinarySearch(&list, value, comparer);
    }

    template <class List, class TValue, class Comparer>
    static int BinarySearch(const List& list, int index, int length, const TValue& value,
                            const Comparer& comparer) {
        return BinarySearch(&list, index, length, value, comparer);
    }

    static constexpr int GetMedian(int low, int hi) { return low + ((hi - low) >> 1); }
};

}  // namespace Kestrune::Algorithm::Extensions
