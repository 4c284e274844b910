/*
 * Turns failure kinds and HTTP status codes into names and builds the exception that carries both.
 * The names are meant for message text, and either lookup has a fallback, so an unexpected value
 * still yields something printable.
 */
#include "kestrune/network/http/web_exception.h"

#include <array>
#include <utility>

namespace Kestrune::Network::Http {

// The returned views point at string literals and stay valid for the whole run. The switch has no
// default, so compilers can warn when a new enumerator lacks a case; the return after it covers
// values outside the enumeration.
std::string_view StatusName(WebExceptionStatus status) noexcept {
    switch (status) {
        case WebExceptionStatus::Success: return "Success";
        case WebExceptionStatus::NameResolutionFailure: return "NameResolutionFailure";
        case WebExceptionStatus::ConnectFailure: return "ConnectFailure";
        case WebExceptionStatus::ReceiveFailure: return "ReceiveFailure";
        case WebExceptionStatus::SendFailure: return "SendFailure";
        case WebExceptionStatus::RequestCanceled: return "RequestCanceled";
        case WebExceptionStatus::ProtocolError: return "ProtocolError";
        case WebExceptionStatus::ConnectionClosed: return "ConnectionClosed";
        case WebExceptionStatus::SecureChannelFailure: return "SecureChannelFailure";
        case WebExceptionStatus::Timeout: return "Timeout";
        case WebExceptionStatus::UnknownError: return "UnknownError";
    }
    return "UnknownError";
}

std::string HttpStatusName(long code) {
    // The size must be kept in step with the list. Too many entries do not compile, while too few
    // leave trailing pairs of 0 and an empty name, and code 0 would then match one of them.
    static constexpr std::array<std::pair<long, std::string_view>, 45> kNames{{
        {100, "Continue"}, {101, "SwitchingProtocols"}, {200, "OK"}, {201, "Created"},
        {202, "Accepted"}, {203, "NonAuthoritativeInformation"}, {204, "NoContent"},
        {205, "ResetContent"}, {206, "PartialContent"}, {300, "Ambiguous"}, {301, "Moved"},
        {302, "Redirect"}, {303, "RedirectMethod"}, {304, "NotModified"}, {305, "UseProxy"},
        {307, "TemporaryRedirect"}, {308, "PermanentRedirect"}, {400, "BadRequest"},
        {401, "Unauthorized"}, {402, "PaymentRequired"}, {403, "Forbidden"}, {404, "NotFound"},
        {405, "MethodNotAllowed"}, {406, "NotAcceptable"}, {407, "ProxyAuthenticationRequired"},
        {408, "RequestTimeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "LengthRequired"},
        {412, "PreconditionFailed"}, {413, "RequestEntityTooLarge"}, {414, "RequestUriTooLong"},
        {415, "UnsupportedMediaType"}, {416, "RequestedRangeNotSatisfiable"},
        {417, "ExpectationFailed"}, {426, "UpgradeRequired"}, {429, "TooManyRequests"},
        {500, "InternalServerError"}, {501, "NotImplemented"}, {502, "BadGateway"},
        {503, "ServiceUnavailable"}, {504, "GatewayTimeout"}, {505, "HttpVersionNotSupported"},
        {507, "InsufficientStorage"}, {511, "NetworkAuthenticationRequired"},
    }};
    // A linear scan, so the order of entries does not matter unless a code appears twice, when the
    // first wins. 418 is not listed and comes back as "418".
    for (const auto& [value, name] : kNames)
        if (value == code) return std::string(name);
    return std::to_string(code);
}

// The base class keeps its own copy of the message, so the caller's string may go away.
WebException::WebException(WebExceptionStatus status, const std::string& message, long httpStatus)
    : std::runtime_error(message), status_(status), httpStatus_(httpStatus) {}

}  // namespace Kestrune::Network::Http
