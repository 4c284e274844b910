/*
 * Sets up a curl easy handle for one http or https request and routes curl's C callbacks to the
 * virtual methods of the Transfer given as their user pointer. Header lines, body chunks and
 * cancellation polls arrive through the thunks, and no C++ exception may cross from there into
 * curl. The header and body thunks also refresh the activity time from which the deadline is
 * counted. Once the transfer has ended, a derived class reads the response code and length here
 * and can turn a failure into a WebException.
 */
#include "kestrune/network/http/transfer.h"

#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/web_exception.h"

namespace Kestrune::Network::Http {
namespace {

constexpr long kReadChunk = 10240;

// Global initialisation is not thread-safe in every libcurl build, so constructors racing on first
// use wait here for a single call.
void EnsureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Validates the URL and returns "scheme://host:port".
std::string HostKeyOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) throw std::bad_alloc();
    // Frees the parsed URL on every way out, including the throws below.
    struct Guard { CURLU* u; ~Guard() { curl_url_cleanup(u); } } guard{parsed};
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw std::invalid_argument("Invalid URL: " + url);
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    // The default port is filled in when the URL has none, so https with host Example and no port
    // gives the same key as host example with port 443, and both count against one limit.
    curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    std::string key = fmt::format("{}://{}:{}", scheme ? scheme : "", host ? host : "", port ? port : "");
    const std::string lowered = scheme ? Lower(scheme) : std::string();
    // curl allocated these strings, and key and lowered already hold copies. Freeing them before
    // the scheme check keeps its throw from leaking them.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    if (lowered != "http" && lowered != "https") throw std::invalid_argument("Unsupported URL: " + url);
    return Lower(key);
}

// Groups curl's codes into the coarser kinds callers see; a code not listed becomes UnknownError.
// A cancel seen by ProgressThunk ends as CURLE_ABORTED_BY_CALLBACK and so as RequestCanceled,
// while a body or header callback that refuses data ends as CURLE_WRITE_ERROR and takes the
// default.
WebExceptionStatus StatusOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return WebExceptionStatus::Success;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return WebExceptionStatus::NameResolutionFailure;
        case CURLE_COULDNT_CONNECT: return WebExceptionStatus::ConnectFailure;
        case CURLE_OPERATION_TIMEDOUT: return WebExceptionStatus::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED: return WebExceptionStatus::SecureChannelFailure;
        case CURLE_SEND_ERROR: return WebExceptionStatus::SendFailure;
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING: return WebExceptionStatus::ReceiveFailure;
        case CURLE_ABORTED_BY_CALLBACK: return WebExceptionStatus::RequestCanceled;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_RANGE_ERROR: return WebExceptionStatus::ProtocolError;
        default: return WebExceptionStatus::UnknownError;
    }
}

}  // namespace

// The host key is computed before the handle is created, so a rejected URL throws with nothing to
// clean up.
Transfer::Transfer(const std::string& url, int timeoutMs)
    : easy_(nullptr), url_(url), hostKey_(HostKeyOf(url)), timeoutMs_(timeoutMs) {
    EnsureCurlGlobal();
    easy_ = curl_easy_init();
    if (!easy_) throw std::bad_alloc();
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    // Without this curl may use signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https for plain http.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR,
                     hostKey_.starts_with("https") ? "https" : "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReadChunk);
    // curl keeps this pointer and the `this` pointers below, so the object must stay at one
    // address for as long as the handle lives.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::WriteThunk);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::HeaderThunk);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::ProgressThunk);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    // Progress calls are off by default; without this line Cancelled would not be polled.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    if (hostKey_.starts_with("https")) {
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string caFile = KesHttp::CertificateAuthorityFile();
        // With an empty path curl keeps its built-in certificate store setting.
        if (!caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, caFile.c_str());
    }
}

Transfer::~Transfer() {
    if (easy_) curl_easy_cleanup(easy_);
}

// Gives 0 as long as no status line has been received.
long Transfer::ResponseCode() const noexcept {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

long long Transfer::ContentLength() const noexcept {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length;
}

// A status of 400 or more decides the result whatever `code` says: 404 gives ProtocolError, "(404)
// NotFound" in the message and 404 as the HTTP status. Below 400 the kind comes from the curl code
// and the exception's HTTP status stays at its default of 0.
std::exception_ptr Transfer::Failure(CURLcode code, long httpStatus) const {
    if (httpStatus >= 400)
        return std::make_exception_ptr(WebException(
            WebExceptionStatus::ProtocolError,
            fmt::format("The remote server returned an error: ({}) {}: {}", httpStatus,
                        HttpStatusName(httpStatus), url_),
            httpStatus));
    // curl does not fill the buffer for every error, so its generic text for the code stands in
    // when the buffer is empty.
    const std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
    return std::make_exception_ptr(
        WebException(StatusOf(code), fmt::format("{}: {}: {}", StatusName(StatusOf(code)), detail, url_)));
}

// curl stops the transfer when the returned count differs from the bytes it offered, so a short
// count from OnBody or the 0 after an exception ends it.
std::size_t Transfer::WriteThunk(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    transfer->Touch();
    try {
        return transfer->OnBody(data, size * count);
    } catch (...) {
        return 0;
    }
}

std::size_t Transfer::HeaderThunk(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    transfer->Touch();
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    try {
        transfer->OnHeader(line);
    } catch (...) {
        return 0;
    }
    // The full count is returned, stripped line end included, since curl would take a smaller one
    // as a refusal.
    return size * count;
}

// Does not call Touch: curl polls even while no data moves, so touching here would keep pushing
// the deadline of a stalled transfer back.
int Transfer::ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->Cancelled() ? 1 : 0;
}

long long ContentRangeStart(std::string_view line) {
    constexpr std::string_view kName = "content-range:";
    if (line.size() < kName.size()) return -1;
    for (std::size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return -1;
    line.remove_prefix(kName.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (!line.starts_with("bytes ")) return -1;
    line.remove_prefix(6);
    long long first = -1;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), first);
    // The end is tested before `*end` is read, because the view need not be followed by a
    // terminator.
    if (error != std::errc() || end == line.data() + line.size() || *end != '-') return -1;
    return first;
}

}  // namespace Kestrune::Network::Http
