#pragma once
// Little-endian bytes of the binary data tables, built field by field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kestrune::Character::Tests {

struct Bytes {
    std::vector<uint8_t> data;
    template <class T>
    Bytes& Put(T v) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& Zeros(size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
};

}  // namespace Kestrune::Character::Tests
