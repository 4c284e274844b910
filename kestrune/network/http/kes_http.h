#pragma once
// KesHttp: asynchronous and blocking text GETs and resumable file downloads over libcurl.
//
// Threads: Get and Save return at once. Two client threads drive the transfers, each attempt on
// one of them; progress and chunk callbacks run there (those of different downloads may run at the
// same time), done and response callbacks run on the engine worker pool, one chain per request (a
// callback of a request never runs concurrently with another of the same request). SyncGet runs
// entirely on the caller's thread. Wrap callbacks with the helpers of main_thread_callbacks.h to
// receive them on the main thread instead.
//
// TLS: set per transfer, never process-wide: TLS 1.2 or later, the peer certificate chain and
// host name are verified against the system store or CertificateAuthorityFile().
#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace Kestrune::Network::Http {

// Result of a text GET: on success `exception` is null and `result` the body.
using OnResponseDelegate =
    std::function<void(std::exception_ptr exception, const std::string& result, const std::any& arg)>;
// End of a download: null on success.
using OnDoneDelegate = std::function<void(std::exception_ptr exception, const std::any& arg)>;
// After every chunk written: bytes of the file so far and the expected total (-1 when unknown).
using OnProgressDelegate =
    std::function<void(std::int64_t fileSize, std::int64_t totalSize, const std::any& arg)>;
// After every chunk written, before its progress: the chunk and the file offset it was written at
// (0 again when an attempt starts the file over).
using OnChunkDelegate = std::function<void(std::int64_t offset, const char* data, std::size_t size)>;

class SaveTransfer;

// One download; keep it to cancel the download with CloseState.
class SaveRequestState {
public:
    SaveRequestState(std::string url, std::string savePath, OnDoneDelegate onDone, std::any onDoneArg,
                     OnProgressDelegate onProgress, int timeoutMs, int timeoutRetry, OnChunkDelegate onChunk = {});
    ~SaveRequestState();
    SaveRequestState(const SaveRequestState&) = delete;
    SaveRequestState& operator=(const SaveRequestState&) = delete;

    // Asks the download to stop; it stops at its next chunk or failure without calling done,
    // and the partial file stays. Callable from any thread.
    void CloseState() noexcept { isClosed_.store(true); }
    bool IsClosed() const noexcept { return isClosed_.load(); }
    // Everything was released; no callback follows.
    bool IsDone() const noexcept { return isDone_.load(); }

    const std::string& URL() const noexcept { return url_; }
    const std::string& SavePath() const noexcept { return savePath_; }
    // Length of the partial file the current attempt resumed from.
    std::int64_t LocalFileSize() const noexcept { return localFileSize_.load(); }
    // Bytes of the file so far.
    std::int64_t DownloadFileSize() const noexcept { return downloadFileSize_.load(); }
    // Expected length of the file; -1 until known.
    std::int64_t TotalFileSize() const noexcept { return totalFileSize_.load(); }
    int Timeout() const noexcept { return timeoutMs_; }
    int TimeoutRetry() const noexcept { return timeoutRetry_.load(); }

private:
    friend class SaveTransfer;
    // Takes an open output file descriptor; every chunk is written to it unbuffered.
    void AttachFile(int fd) noexcept { saveFile_ = fd; }
    void CloseFile() noexcept;
    void Close() noexcept;

    std::string url_;
    std::string savePath_;
    OnDoneDelegate onDone_;
    std::any onDoneArg_;
    OnProgressDelegate onProgress_;
    OnChunkDelegate onChunk_;
    int timeoutMs_;
    std::atomic<int> timeoutRetry_;
    std::atomic<bool> isClosed_{false};
    std::atomic<bool> isDone_{false};
    std::atomic<std::int64_t> localFileSize_{0};
    std::atomic<std::int64_t> downloadFileSize_{0};
    std::atomic<std::int64_t> totalFileSize_{-1};
    bool rangeRestarted_ = false;  // a 416 restarted the download from zero once
    int saveFile_ = -1;  // the output file of the current attempt
};

class KesHttp {
public:
    KesHttp() = delete;

    // Seconds used when a call passes a negative time-out; 0..9,999,999 is stored, other values
    // are ignored. A time-out limits inactivity: no answer or no bytes for that long.
    static int DefaultGetTimeout() noexcept;
    static void SetDefaultGetTimeout(int seconds) noexcept;
    static int DefaultSaveTimeout() noexcept;
    static void SetDefaultSaveTimeout(int seconds) noexcept;

    // Most transfers in flight per server (scheme, host and port); values below 1 become 1.
    // Applies to transfers started afterwards.
    static int DefaultConnectionLimit() noexcept;
    static void SetDefaultConnectionLimit(int limit) noexcept;

    // PEM file of trusted certificate authorities; empty (the default) uses the system store.
    static std::string CertificateAuthorityFile();
    static void SetCertificateAuthorityFile(std::string path);

    // Asynchronous text GET; time-outs (and HTTP 408) are retried up to `timeoutRetry` times.
    // When the request cannot be started, the callback is called at once on this thread.
    static void Get(const std::string& url, OnResponseDelegate callback, std::any callbackArg = {},
                    int timeout = -1, int timeoutRetry = 0);
    // Blocking text GET without retries; the callback is called before it returns.
    static void SyncGet(const std::string& url, OnResponseDelegate callback, std::any callbackArg = {},
                        int timeout = -1);
    // Resumable download to `savePath` (appends to an existing file with a byte range).
    // Returns null after calling the callback at once on this thread when it cannot start.
    static std::shared_ptr<SaveRequestState> Save(const std::string& url, const std::string& savePath,
                                                  OnDoneDelegate callback, std::any callbackArg = {},
                                                  OnProgressDelegate onProgress = {}, int timeout = -1,
                                                  int timeoutRetry = 0, OnChunkDelegate onChunk = {});
};

}  // namespace Kestrune::Network::Http
