#pragma once
// A random 128-bit identifier in the standard 8-4-4-4-12 hexadecimal text form.
#include <array>
#include <cstdint>
#include <string>

namespace Kestrune::Foundation {

struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    static Guid NewGuid();
    std::string ToString() const;
    bool IsEmpty() const noexcept;
    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace Kestrune::Foundation
