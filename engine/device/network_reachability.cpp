/*
 * Answers whether the device has a network: a forced answer wins, otherwise the interface list is
 * read afresh on each call. The forced answer is one atomic integer, so setting and reading it
 * need no lock. The probe itself reports only a LAN connection or none.
 */
#include "engine/device/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace Engine {

namespace {
// Lies outside the enum's values 0 to 2, so a forced NotReachable (0) still counts as an override.
constexpr int kNoOverride = -1;
std::atomic<int> forced{kNoOverride};

NetworkReachability ProbeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                    !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
}  // namespace

NetworkReachability NetworkStatus::reachability() {
    const int answer = forced.load(std::memory_order_relaxed);
    return answer == kNoOverride ? ProbeInterfaces() : static_cast<NetworkReachability>(answer);
}

void NetworkStatus::SetOverride(std::optional<NetworkReachability> answer) {
    forced.store(answer ? static_cast<int>(*answer) : kNoOverride, std::memory_order_relaxed);
}

}  // namespace Engine
