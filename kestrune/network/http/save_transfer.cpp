/*
 * Downloads a file in one or more attempts that share a SaveRequestState. Start can open the
 * partial file and ask for the rest by byte range, BeginBody checks the answer once, OnBody writes
 * each block and reports it in chunks, and Finished ends the request or lets Retry start another
 * attempt. Errors met while receiving are kept in fields until Finished turns them into the
 * outcome. An attempt must not touch the state once it has queued the next one.
 */
#include "kestrune/network/http/save_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/async/worker_pool.h"
#include "engine/log/debug.h"
#include "kestrune/network/http/callbacks.h"
#include "kestrune/network/http/transfer_queue.h"
#include "kestrune/network/http/web_exception.h"

namespace Kestrune::Network::Http {
namespace fs = std::filesystem;
namespace {

// A block of 25,000 bytes is reported as chunks of 10,240, 10,240 and 4,520.
constexpr std::size_t kChunk = 10240;
constexpr long kReceiveBuffer = 128 * 1024;

}  // namespace

SaveTransfer::SaveTransfer(std::shared_ptr<SaveRequestState> state, TransferQueue& queue)
    : Transfer(state->URL(), state->Timeout()), state_(std::move(state)), queue_(queue) {
    curl_easy_setopt(Easy(), CURLOPT_BUFFERSIZE, kReceiveBuffer);
}

void SaveTransfer::Start(const std::shared_ptr<SaveRequestState>& state, bool resume, TransferQueue& queue) {
    auto transfer = std::make_shared<SaveTransfer>(state, queue);
    // Has to be complete before Add, since a loop thread may start the transfer as soon as it is
    // queued.
    if (resume) transfer->Resume();
    queue.Add(std::move(transfer));
}

void SaveTransfer::Resume() {
    std::error_code error;
    // Without an existing file no range is requested, and WriteFile creates the file when the
    // first bytes arrive.
    if (!fs::is_regular_file(state_->SavePath(), error)) return;
    const int fd = ::open(state_->SavePath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot open for appending: " + state_->SavePath());
    const auto length = static_cast<std::int64_t>(fs::file_size(state_->SavePath(), error));
    if (error) {
        ::close(fd);
        throw std::system_error(error, "Cannot read the size of " + state_->SavePath());
    }
    // The state is changed only after the checks above, so a throw leaves no descriptor or sizes
    // behind in it.
    state_->AttachFile(fd);
    state_->localFileSize_ = length;
    state_->downloadFileSize_ = length;
    Engine::Debug::Log(fmt::format("開始斷點續傳. 本地檔案大小: {0} bytes", length));
    // A partial file of 4,000 bytes asks for "4000-", that is, from byte 4,000 to the end. libcurl
    // copies the string, so the temporary may go.
    curl_easy_setopt(Easy(), CURLOPT_RANGE, fmt::format("{}-", length).c_str());
    ranged_ = true;
}

void SaveTransfer::OnHeader(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // One transfer can bring several header blocks, such as an interim 100 before the final
        // answer. Each status line therefore discards the range start of the block before it.
        contentRangeStart_ = -1;
        return;
    }
    const long long start = ContentRangeStart(line);
    if (start >= 0) contentRangeStart_ = start;
}

void SaveTransfer::BeginBody() {
    started_ = true;
    const long status = ResponseCode();
    if (status >= 400) {
        httpError_ = status;
        return;
    }
    if (ranged_ && status == 200) {
        // The server ignored the range and sends the whole file: start the file again.
        Engine::Debug::LogWarning("Byte range ignored by the server, downloading the whole file: " + Url());
        // With the descriptor closed, WriteFile creates the file anew. The sizes return to 0 so
        // that offsets and the total count from the start of the file.
        state_->CloseFile();
        std::error_code error;
        fs::remove(state_->SavePath(), error);
        state_->localFileSize_ = 0;
        state_->downloadFileSize_ = 0;
        ranged_ = false;
    } else if (ranged_ && status == 206 && contentRangeStart_ != state_->LocalFileSize()) {
        // Appending bytes from another offset would corrupt the file. An answer without a
        // Content-Range header leaves -1 here and is refused as well.
        bodyFailure_ = std::make_exception_ptr(WebException(
            WebExceptionStatus::ProtocolError,
            fmt::format("Partial answer starts at byte {} instead of {}: {}", contentRangeStart_,
                        state_->LocalFileSize(), Url())));
        return;
    }
    const long long length = ContentLength();
    // Content-Length covers only the part being sent: 4,000 bytes on disk and a length of 6,000
    // give a total of 10,000.
    state_->totalFileSize_ = length >= 0 ? length + state_->LocalFileSize() : -1;
}

std::size_t SaveTransfer::OnBody(const char* data, std::size_t n) {
    if (!started_) BeginBody();
    if (httpError_ != 0 || bodyFailure_) return 0;
    // curl hands over up to kReceiveBuffer bytes: one write takes them all (a write per chunk
    // cost a tenth of the patch's CPU), then the chunk callback, progress and cancellation
    // advance in chunks of at most kChunk bytes. A cancellation met part-way leaves bytes in
    // the file beyond the last one reported, which a resume takes from the file's length.
    if (!WriteFile(data, n)) return 0;
    for (std::size_t done = 0; done < n;) {
        const std::size_t chunk = std::min(kChunk, n - done);
        if (!ReportChunk(data + done, chunk)) return 0;
        done += chunk;
    }
    return n;
}

bool SaveTransfer::WriteFile(const char* data, std::size_t n) {
    try {
        // No descriptor means a new or restarted file, so O_TRUNC clears old bytes. A resumed
        // attempt already has the one opened in Resume.
        if (state_->saveFile_ < 0) {
            const fs::path path(state_->SavePath());
            if (path.has_parent_path()) fs::create_directories(path.parent_path());
            const int fd = ::open(state_->SavePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                throw std::system_error(errno, std::generic_category(),
                                        "Cannot create " + state_->SavePath());
            state_->AttachFile(fd);
        }
        // Straight to the file, no user-space buffer: after a crash the file holds every byte
        // that was reported, so a resume starts where the bytes stopped.
        for (std::size_t done = 0; done < n;) {
            // write may take fewer bytes than asked for, so the loop goes on from what was
            // accepted; a call interrupted by a signal is repeated.
            const ssize_t written = ::write(state_->saveFile_, data + done, n - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0)
                throw std::system_error(errno, std::generic_category(), "Cannot write " + state_->SavePath());
            done += static_cast<std::size_t>(written);
        }
    } catch (...) {
        // Kept for Finished, because an exception must not unwind through libcurl's C code.
        writeFailure_ = std::current_exception();
        return false;
    }
    return true;
}

bool SaveTransfer::ReportChunk(const char* data, std::size_t n) {
    // The chunk callback gets the size before the addition and progress the size after it: a chunk
    // of 10,240 bytes at offset 4,000 is followed by progress 14,240. A cancellation is noticed
    // between the two, so the last chunk then has no progress call.
    InvokeChunk(state_->onChunk_, state_->DownloadFileSize(), data, n);
    state_->downloadFileSize_ += static_cast<std::int64_t>(n);
    if (state_->IsClosed()) {
        Engine::Debug::Log("下載已中斷: " + Url());
        state_->Close();
        interrupted_ = true;
        return false;
    }
    InvokeProgress(state_->onProgress_, state_->DownloadFileSize(), state_->TotalFileSize(),
                   state_->onDoneArg_);
    return true;
}

void SaveTransfer::Report(std::exception_ptr failure) {
    // The task captures this copy rather than the transfer, which may be destroyed before a worker
    // runs it.
    auto state = state_;
    Engine::Workers().Post([state, failure] { InvokeDone(state->onDone_, failure, state->onDoneArg_); });
}

// The descriptor must be closed before another attempt attaches its own, which would overwrite the
// number and leak it. The file itself stays, and Resume reads its length again.
void SaveTransfer::CloseAttempt() {
    state_->CloseFile();
    state_->localFileSize_ = 0;
    state_->downloadFileSize_ = 0;
}

bool SaveTransfer::Retry(const std::exception_ptr& failure) {
    long httpStatus = 0;
    WebExceptionStatus status = WebExceptionStatus::UnknownError;
    try {
        std::rethrow_exception(failure);
    } catch (const WebException& error) {
        httpStatus = error.HttpStatus();
        status = error.Status();
    } catch (...) {
    }
    if (httpStatus == 416 && ranged_ && !state_->rangeRestarted_) {
        // The partial file is longer than the server's file: start once from zero.
        Engine::Debug::Log("本地檔案大小異常，重新下載檔案: " + Url());
        // Stored in the state, not in the transfer, so it outlasts this attempt and a second 416
        // cannot cause another restart.
        state_->rangeRestarted_ = true;
        CloseAttempt();
        std::error_code error;
        fs::remove(state_->SavePath(), error);
        Start(state_, false, queue_);
        return true;
    }
    if (httpStatus != 0) Engine::Debug::LogError("HttpStatusCode:" + HttpStatusName(httpStatus));
    // Only these two kinds of failure use up a retry and continue from the bytes on disk; others,
    // such as a body that ended early, are final.
    if ((status == WebExceptionStatus::SecureChannelFailure || status == WebExceptionStatus::Timeout) &&
        state_->timeoutRetry_ > 0) {
        const int left = --state_->timeoutRetry_;
        Engine::Debug::Log(fmt::format("下載逾時，重新下載檔案(剩餘{0}次): {1}", left, Url()));
        CloseAttempt();
        Start(state_, true, queue_);
        return true;
    }
    Engine::Debug::LogError(fmt::format("WebException:{0}", StatusName(status)));
    return false;
}

void SaveTransfer::Finished(CURLcode code) noexcept {
    try {
        if (interrupted_ || state_->IsDone()) return;
        // Comes before the curl code is looked at, since that code would only show that OnBody
        // stopped the transfer. A failed write is not retried.
        if (writeFailure_) {
            Engine::Debug::LogError("寫入錯誤 !! " + state_->SavePath());
            Engine::Debug::LogException(writeFailure_);
            const bool closed = state_->IsClosed();
            state_->Close();
            if (!closed) Report(writeFailure_);
            return;
        }
        // An answer without a body has not been through OnBody, so its status and length are
        // checked now.
        if (!started_ && code == CURLE_OK) BeginBody();
        std::exception_ptr failure = bodyFailure_;
        if (!failure && (httpError_ != 0 || code != CURLE_OK)) failure = Failure(code, httpError_);
        // A connection can end cleanly and still be short: 9,000 bytes of an expected 10,000 count
        // as a failure. With an unknown total of -1 the check is skipped.
        if (!failure && state_->TotalFileSize() >= 0 && state_->DownloadFileSize() != state_->TotalFileSize())
            failure = std::make_exception_ptr(WebException(
                WebExceptionStatus::ReceiveFailure,
                fmt::format("Body ended at byte {} of {}: {}", state_->DownloadFileSize(), state_->TotalFileSize(),
                            Url())));
        if (!failure) {
            const bool closed = state_->IsClosed();
            state_->Close();
            if (!closed) Report(nullptr);
            return;
        }
        if (state_->IsClosed()) {  // cancelled: no retry, no report
            if (code == CURLE_ABORTED_BY_CALLBACK)
                Engine::Debug::Log("下載已中斷: " + Url());
            else
                Engine::Debug::LogError(Describe(failure));
            state_->Close();
            return;
        }
        try {
            // On success the state belongs to the new attempt, which may already run on another
            // thread, so it is neither closed nor read here.
            if (Retry(failure)) return;
        } catch (...) {
            failure = std::current_exception();  // the new attempt could not start
            Engine::Debug::LogException(failure);
        }
        // Closing comes first, so the file is closed by the time the done callback runs.
        state_->Close();
        Report(failure);
    } catch (...) {
        state_->Close();
    }
}

}  // namespace Kestrune::Network::Http
