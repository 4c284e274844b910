#pragma once
// A stable sort that allocates nothing (insertion sort), for the short lists of a frame: cameras,
// passes, drawn renderers. std::stable_sort takes a temporary buffer from the heap.
#include <iterator>
#include <utility>

namespace Engine {

template <class It, class Less>
void StableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != first && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace Engine
