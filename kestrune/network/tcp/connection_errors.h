/*
 * Carries why a connection ended, with the lower-level error kept as an exception_ptr that can be
 * rethrown; the two types share only std::runtime_error, so a catch for one does not take the
 * other.
 */
#pragma once
// The transport's two exceptions.
#include <exception>
#include <stdexcept>
#include <string>

namespace Kestrune::Foundation::Connections::Abstractions {

class ConnectionAbortedException : public std::runtime_error {
public:
    ConnectionAbortedException(const std::string& message, bool abortedViaApplication = false)
        : std::runtime_error(message), abortedViaApplication_(abortedViaApplication) {}
    // Leaves the flag at its default, false.
    ConnectionAbortedException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    bool AbortedViaApplication() const noexcept { return abortedViaApplication_; }
    // Null when the constructor with the flag was used; check before rethrowing.
    std::exception_ptr InnerException() const noexcept { return inner_; }

private:
    bool abortedViaApplication_ = false;
    std::exception_ptr inner_;
};

// The peer reset the connection.
class ConnectionResetException : public std::runtime_error {
public:
    ConnectionResetException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    std::exception_ptr InnerException() const noexcept { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace Kestrune::Foundation::Connections::Abstractions
