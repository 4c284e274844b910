#pragma once
// Classification of socket errors: a reset by the peer, or an abort of our own operation.
#include <system_error>

namespace Kestrune::Foundation::Tcp::Connections::Client::Internal {

// Connection reset, shutdown (a write after the peer's reset: EPIPE, ESHUTDOWN).
bool IsConnectionResetError(const std::error_code& error) noexcept;
// Operation aborted or cancelled, interrupted, invalid argument, or a closed descriptor.
bool IsConnectionAbortError(const std::error_code& error) noexcept;

}  // namespace Kestrune::Foundation::Tcp::Connections::Client::Internal
