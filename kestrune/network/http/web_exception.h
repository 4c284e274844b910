#pragma once
// Failures of HTTP requests: a status naming the kind of failure and, when the server answered,
// its HTTP status code.
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kestrune::Network::Http {

enum class WebExceptionStatus {
    Success,
    NameResolutionFailure,
    ConnectFailure,
    ReceiveFailure,
    SendFailure,
    RequestCanceled,
    ProtocolError,   // the server answered with an HTTP error status
    ConnectionClosed,
    SecureChannelFailure,  // TLS handshake or certificate validation failed
    Timeout,
    UnknownError,
};

std::string_view StatusName(WebExceptionStatus status) noexcept;
// "NotFound" for 404, "RequestedRangeNotSatisfiable" for 416; the number for unnamed codes.
std::string HttpStatusName(long code);

class WebException : public std::runtime_error {
public:
    WebException(WebExceptionStatus status, const std::string& message, long httpStatus = 0);

    WebExceptionStatus Status() const noexcept { return status_; }
    // The HTTP status of the server's answer; 0 when there was no answer.
    long HttpStatus() const noexcept { return httpStatus_; }
    bool HasResponse() const noexcept { return httpStatus_ != 0; }

private:
    WebExceptionStatus status_;
    long httpStatus_;
};

}  // namespace Kestrune::Network::Http
