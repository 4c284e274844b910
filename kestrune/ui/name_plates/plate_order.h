#pragma once
// Orders plate records by camera distance, larger first. Insertion sort while the list is nearly
// in order (as it is from one frame to the next); a full sort once too many moves are needed.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Kestrune::HUD {

template <class T, class Distance>
void SortFarToNear(std::vector<T>& items, Distance distance) {
    const size_t n = items.size();
    const size_t budget = 8 * n + 64;
    size_t moves = 0;
    for (size_t i = 1; i < n; ++i) {
        if (!(distance(items[i - 1]) < distance(items[i]))) continue;
        T item = std::move(items[i]);
        const float d = distance(item);
        size_t j = i;
        while (j > 0 && distance(items[j - 1]) < d) {
            items[j] = std::move(items[j - 1]);
            --j;
            ++moves;
        }
        items[j] = std::move(item);
        if (moves > budget) {
            std::sort(items.begin(), items.end(),
                      [&](const T& a, const T& b) { return distance(a) > distance(b); });
            return;
        }
    }
}

}  // namespace Kestrune::HUD
