#pragma once
// The error a device bridge raises into its caller when the bridge is missing or fails.
#include <stdexcept>
#include <string>

namespace Engine {

class DeviceBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
