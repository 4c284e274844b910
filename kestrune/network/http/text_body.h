#pragma once
// Turns a response body into UTF-8 text: a UTF-8 or UTF-16 byte-order mark is honoured,
// invalid sequences become U+FFFD.
#include <string>

namespace Kestrune::Network::Http {

std::string DecodeTextBody(const std::string& body);

}  // namespace Kestrune::Network::Http
