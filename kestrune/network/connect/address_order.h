#pragma once
// Orders resolved addresses so that every address of the preferred family comes first.
#include <vector>

#include <asio/ip/address.hpp>

namespace Kestrune::Network::AddressOrder {

// -1 when only `left` is of the preferred family, 1 when only `right` is, else 0.
int Compare(const asio::ip::address& left, const asio::ip::address& right, bool preferIPv6);

void SortByIPv4Preferred(std::vector<asio::ip::address>& addresses);
void SortByIPv6Preferred(std::vector<asio::ip::address>& addresses);

}  // namespace Kestrune::Network::AddressOrder
