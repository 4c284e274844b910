#pragma once
// Text of the most recent OpenSSL errors of this thread (clears the queue).
#include <string>

namespace Kestrune::Cryptography {

std::string TakeOpenSslError(const char* fallback);

}  // namespace Kestrune::Cryptography
