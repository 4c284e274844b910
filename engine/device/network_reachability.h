#pragma once
// Whether the device has a network to reach servers through. On Linux: a LAN connection when a
// non-loopback interface is up and running with an address. Tests may force an answer.
#include <optional>

namespace Engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class NetworkStatus {
public:
    // The forced answer when one is set, else read from the network interfaces. Any thread.
    static NetworkReachability reachability();
    static void SetOverride(std::optional<NetworkReachability> answer);
};

}  // namespace Engine
