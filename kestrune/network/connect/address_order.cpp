/*
 * Sorts address lists by family through a single comparison that tells only preferred from not
 * preferred.
 */
#include "kestrune/network/connect/address_order.h"

#include <algorithm>

namespace Kestrune::Network::AddressOrder {
namespace {
void SortPreferred(std::vector<asio::ip::address>& addresses, bool preferIPv6) {
    // The sort must be stable because Compare calls addresses of one family equal: with IPv6
    // preferred, v4a, v6a, v4b, v6b becomes v6a, v6b, v4a, v4b.
    std::stable_sort(addresses.begin(), addresses.end(),
                     [preferIPv6](const auto& a, const auto& b) { return Compare(a, b, preferIPv6) < 0; });
}
}  // namespace

int Compare(const asio::ip::address& left, const asio::ip::address& right, bool preferIPv6) {
    bool l = preferIPv6 ? left.is_v6() : left.is_v4();
    bool r = preferIPv6 ? right.is_v6() : right.is_v4();
    if (l == r) return 0;
    return l ? -1 : 1;
}

void SortByIPv4Preferred(std::vector<asio::ip::address>& addresses) { SortPreferred(addresses, false); }
void SortByIPv6Preferred(std::vector<asio::ip::address>& addresses) { SortPreferred(addresses, true); }

}  // namespace Kestrune::Network::AddressOrder
