/*
 * Sorts error codes by category and errno value into resets and aborts; a code that fits neither
 * gets false from both, and the connection's loops then treat it as unexpected.
 */
#include "kestrune/network/tcp/socket_errors.h"

#include <cerrno>

#include <asio/error.hpp>

namespace Kestrune::Foundation::Tcp::Connections::Client::Internal {

bool IsConnectionResetError(const std::error_code& error) noexcept {
    // A value has meaning only within its category: asio's eof, which has another category, must
    // not match an errno of the same number.
    if (error.category() != asio::system_category() && error.category() != std::generic_category()) return false;
    switch (error.value()) {
        case ECONNRESET:
        case ESHUTDOWN:
        case EPIPE:
            return true;
        default:
            return false;
    }
}

bool IsConnectionAbortError(const std::error_code& error) noexcept {
    if (error == asio::error::operation_aborted) return true;
    if (error.category() != asio::system_category() && error.category() != std::generic_category()) return false;
    switch (error.value()) {
        case ECANCELED:
        case EINTR:
        case EINVAL:
        case EBADF:
            return true;
        default:
            return false;
    }
}

}  // namespace Kestrune::Foundation::Tcp::Connections::Client::Internal
