/*
 * Gives tests files to work on and a way to wait for asynchronous downloads. A test passes
 * delegates made by a Waiter to a request; when the request ends, the delegate stores the outcome
 * under the waiter's mutex and wakes the test, which then reads the recorded values. The delegates
 * hold a plain pointer to the waiter, so it must outlive each request it was given to. Save
 * requests can also be followed by polling their state.
 */
#pragma once
// Shared pieces of the downloader tests: a temporary folder and waiters for callbacks.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/web_exception.h"

namespace Kestrune::Tests::HttpTest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The process id separates parallel runs and the counter separates calls: in process 41 the second
// folder is kes_http_41_1. A leftover of an earlier process with the same id is removed first.
inline fs::path MakeTempFolder() {
    static std::atomic<int> counter{0};
    fs::path path = fs::temp_directory_path() /
                    ("kes_http_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// A file that cannot be opened reads as an empty string, so check existence separately where that
// matters.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Letters step by 7 modulo 26 and shift by one more every 251 bytes, so the text does not simply
// repeat: index 1 is 'h', and index 251 is (1757 + 1) % 26 = 16, 'q'.
inline std::string Pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

// Collects the done and progress calls of one download, or the response calls of one GET.
class Waiter {
public:
    Network::Http::OnDoneDelegate Done() {
        return [this](std::exception_ptr error, const std::any&) { Record(error, {}); };
    }
    Network::Http::OnResponseDelegate Response() {
        return [this](std::exception_ptr error, const std::string& text, const std::any&) { Record(error, text); };
    }
    Network::Http::OnProgressDelegate Progress() {
        return [this](std::int64_t size, std::int64_t total, const std::any&) {
            std::lock_guard lock(mutex_);
            progress_.emplace_back(size, total);
        };
    }
    // Returns at once if a call was already recorded, so a callback that beats the wait is not
    // lost.
    bool Wait(std::chrono::milliseconds limit = 15s) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return calls_ > 0; });
    }
    int Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    std::thread::id Thread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> ProgressCalls() const {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    // The failure's WebException status, Success when there was none. Read from what the
    // callback recorded, so the test thread never touches an exception the callback's thread
    // may still be releasing.
    Network::Http::WebExceptionStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    long HttpStatus() const {
        std::lock_guard lock(mutex_);
        return httpStatus_;
    }

private:
    // Later calls overwrite the outcome while calls_ keeps counting, so duplicates can be
    // detected.
    void Record(std::exception_ptr error, std::string text) {
        std::lock_guard lock(mutex_);
        ++calls_;
        error_ = error;
        status_ = Network::Http::WebExceptionStatus::Success;
        httpStatus_ = 0;
        try {
            // Rethrowing is how the type behind an exception_ptr is reached; an error that is no
            // WebException gives UnknownError with HTTP status 0.
            if (error) std::rethrow_exception(error);
        } catch (const Network::Http::WebException& web) {
            status_ = web.Status();
            httpStatus_ = web.HttpStatus();
        } catch (...) {
            status_ = Network::Http::WebExceptionStatus::UnknownError;
        }
        text_ = std::move(text);
        thread_ = std::this_thread::get_id();
        // Notified with the lock held: the test thread cannot leave Wait and destroy the waiter
        // while cv_ is in use.
        cv_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int calls_ = 0;
    std::exception_ptr error_;
    Network::Http::WebExceptionStatus status_ = Network::Http::WebExceptionStatus::Success;
    long httpStatus_ = 0;
    std::string text_;
    std::thread::id thread_;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress_;
};

// Waits until `state` released everything.
inline bool WaitDone(const std::shared_ptr<Network::Http::SaveRequestState>& state, std::chrono::milliseconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!state->IsDone()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace Kestrune::Tests::HttpTest
