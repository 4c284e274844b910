#pragma once
// Exception types of the network stack, one per failure class the callers tell apart.
#include <stdexcept>
#include <string>

namespace Kestrune::Network {

// An awaited operation was cancelled through its cancellation token.
class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledError(const std::string& message) : std::runtime_error(message) {}
};

// The call is not valid in the object's current state.
class InvalidOperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The object was disposed; `ObjectName()` is the type's full name.
class ObjectDisposedError : public std::runtime_error {
public:
    explicit ObjectDisposedError(std::string objectName)
        : std::runtime_error("Cannot access a disposed object. Object name: '" + objectName + "'."),
          objectName_(std::move(objectName)) {}
    const std::string& ObjectName() const noexcept { return objectName_; }

private:
    std::string objectName_;
};

// Received bytes break the protocol.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deadline passed.
class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index or length outside the permitted range.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace Kestrune::Network
