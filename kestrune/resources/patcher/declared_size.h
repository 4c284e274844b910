#pragma once
// Sizes declared by a list add up to a download size only while they are possible.
#include <cstdint>

namespace Kestrune::Resource {

// Adds `size` to `total`; false, leaving `total` unchanged, for a negative size or a sum past 64 bits.
inline bool AddDeclaredSize(int64_t& total, int64_t size) {
    if (size < 0 || total > INT64_MAX - size) return false;
    total += size;
    return true;
}

}  // namespace Kestrune::Resource
