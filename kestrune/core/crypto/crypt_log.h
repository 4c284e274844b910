#pragma once
// Where the cryptography helpers report errors.
#include <string_view>

namespace Kestrune::Cryptography {

void LogCryptError(std::string_view message);

}  // namespace Kestrune::Cryptography
