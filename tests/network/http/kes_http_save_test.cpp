/*
 * Runs KesHttp::Save against a local HTTP test server and checks the outcome from four sides: the
 * file on disk, the requests the server saw, the captured log and the callbacks. Save returns a
 * state object straight away and the transfer goes on in the background, so a test waits on its
 * Waiter for the done callback, on the state through WaitDone, or on both, before it looks at
 * results. Server faults set per path produce the timeouts, short bodies, error statuses and slow
 * streams. The last test needs no server, because its requests are refused before they start.
 */
#include <gtest/gtest.h>

#include <future>

#include "engine/log/log_capture.h"
#include "kestrune/network/http/kes_http.h"
#include "tests/network/http/http_test_support.h"
#include "tests/support/http_server/http_test_server.h"

namespace Kestrune::Tests::HttpTest {
namespace {

using Network::Http::KesHttp;
using Network::Http::WebExceptionStatus;

// Members are built from top to bottom, so the log capture exists before the server and the waiter
// do. Parameterised suites derive from this class as well, which is why the helpers take nothing
// from a test parameter.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = MakeTempFolder(); }
    void TearDown() override { fs::remove_all(folder_); }

    // Wires the shared waiter in as both done and progress callback and passes an empty argument.
    // The defaults are a 5 second timeout and no retries, so a test that sees a second request
    // without asking for retries has seen a restart that is not counted as one.
    std::shared_ptr<Network::Http::SaveRequestState> Save(const std::string& path, int timeout = 5, int retry = 0) {
        return KesHttp::Save(server_.Url(path), Target().string(), waiter_.Done(), {}, waiter_.Progress(), timeout,
                             retry);
    }
    // The folder "sub" is not made by SetUp. Tests that start without a partial file therefore
    // also prove that Save creates missing parent folders, while tests that place a partial file
    // must create the folder first.
    fs::path Target() const { return folder_ / "sub" / "file.bin"; }

    Engine::LogCapture log_;
    HttpTestServer server_;
    fs::path folder_;
    Waiter waiter_;
};

TEST_F(SaveTest, DownloadsWholeFileInChunksWithProgress) {
    const std::string body = Pattern(100'000);
    server_.SetBody("/f", body);
    auto state = Save("/f");
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    const auto progress = waiter_.ProgressCalls();
    ASSERT_FALSE(progress.empty());
    std::int64_t previous = 0;
    // Each call must report more than the one before and advance by at most 10,240 bytes, so
    // 100,000 bytes need at least ten calls (nine reach only 92,160). The total is known from the
    // first call on.
    for (const auto& [size, total] : progress) {
        EXPECT_GT(size, previous);
        EXPECT_LE(size - previous, 10240);
        EXPECT_EQ(total, 100'000);
        previous = size;
    }
    EXPECT_EQ(previous, 100'000);
    EXPECT_TRUE(WaitDone(state));
    ASSERT_EQ(server_.RequestsFor("/f").size(), 1u);
    // With no local file the request must carry no range at all, rather than one that starts at
    // zero.
    EXPECT_EQ(server_.RequestsFor("/f")[0].range, "");
}

// With 40 of 100 bytes on disk, only the last 60 are requested and appended. The first 40 come
// from the same pattern as the server's body, so the joined file must equal that body.
TEST_F(SaveTest, ResumeSendsRangeAndCountsOnlyNewBytes) {
    const std::string body = Pattern(100);
    server_.SetBody("/f", body);
    fs::create_directories(Target().parent_path());
    WriteFile(Target(), body.substr(0, 40));
    auto state = Save("/f");
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    ASSERT_EQ(server_.RequestsFor("/f").size(), 1u);
    EXPECT_EQ(server_.RequestsFor("/f")[0].range, "bytes=40-");
    const auto progress = waiter_.ProgressCalls();
    ASSERT_EQ(progress.size(), 1u);
    // Progress reports the size of the whole file, not of this transfer: the single call says 40 +
    // 60 = 100 of 100.
    EXPECT_EQ(progress[0], std::make_pair(std::int64_t{100}, std::int64_t{100}));
    // The local size stays at what was found before the download, 40, even after the file has
    // grown to 100.
    EXPECT_EQ(state->LocalFileSize(), 40);
    EXPECT_EQ(state->TotalFileSize(), 100);
    EXPECT_TRUE(log_.Contains("開始斷點續傳. 本地檔案大小: 40 bytes"));
}

TEST_F(SaveTest, PartialLongerThanServerFileRestartsOnceFromZero) {
    const std::string body = Pattern(100);
    server_.SetBody("/f", body);
    fs::create_directories(Target().parent_path());
    // A 150-byte file asks for a range that begins past the end of the 100-byte body, which the
    // server refuses with 416. The stale file then has to be dropped, because no range could
    // complete it.
    WriteFile(Target(), Pattern(150));
    Save("/f");
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    const auto requests = server_.RequestsFor("/f");
    // The second request comes although Save was given no retries: the restart from zero has its
    // own allowance.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "bytes=150-");
    EXPECT_EQ(requests[0].status, 416);
    EXPECT_EQ(requests[1].range, "");
    EXPECT_TRUE(log_.Contains("本地檔案大小異常，重新下載檔案: " + server_.Url("/f")));
}

// The fault answers 416 to the restarted request too, so this guards against an endless loop of
// restarts.
TEST_F(SaveTest, RepeatedRangeNotSatisfiableFailsAfterOneRestart) {
    server_.SetBody("/f", Pattern(100));
    server_.SetFault("/f", {HttpFault::Status416});
    fs::create_directories(Target().parent_path());
    WriteFile(Target(), Pattern(10));
    // Three retries are offered and must stay unused. If a 416 drew on them, more than two
    // requests would arrive.
    Save("/f", 5, 3);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.HttpStatus(), 416);
    EXPECT_EQ(server_.RequestsFor("/f").size(), 2u);
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "HttpStatusCode:RequestedRangeNotSatisfiable"));
}

// slowRequests is how many requests the server delays, and requests is how many it must have seen
// in the end, the first attempt included.
struct TimeoutCase {
    int slowRequests;
    int retries;
    bool succeeds;
    int requests;
};

class SaveTimeoutTest : public SaveTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(SaveTimeoutTest, TimeoutsRetryWhileRetriesLast) {
    const auto param = GetParam();
    const std::string body = Pattern(5000);
    server_.SetBody("/f", body);
    // The delay of 1500 ms is longer than the 1 second timeout passed to Save, so every delayed
    // request times out.
    server_.SetFault("/f", {HttpFault::Delay, param.slowRequests, 1500ms});
    Save("/f", 1, param.retries);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), param.succeeds ? WebExceptionStatus::Success : WebExceptionStatus::Timeout);
    if (param.succeeds) EXPECT_EQ(ReadFile(Target()), body);
    EXPECT_EQ(static_cast<int>(server_.RequestsFor("/f").size()), param.requests);
    // The message carries the number of retries left after the current one is taken. Both cases
    // have a single retry and use it, so both log a remainder of 0, whether or not the second
    // attempt succeeds.
    EXPECT_TRUE(log_.Contains("下載逾時，重新下載檔案(剩餘0次): " + server_.Url("/f")));
    if (!param.succeeds) EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "WebException:Timeout"));
}

// In the first case only the first request is slow, so the retry succeeds. In the second the retry
// is slow as well and nothing is left to spend, so the download ends with Timeout. Both make two
// requests.
INSTANTIATE_TEST_SUITE_P(Cases, SaveTimeoutTest,
                         ::testing::Values(TimeoutCase{1, 1, true, 2}, TimeoutCase{2, 1, false, 2}));

TEST_F(SaveTest, WholeAnswerToRangedRequestReplacesPartialFile) {
    const std::string body = Pattern(3000);
    server_.SetBody("/f", body);
    server_.SetFault("/f", {HttpFault::IgnoreRange});
    fs::create_directories(Target().parent_path());
    // The server ignores the range and sends all 3000 bytes. Appending them to these 40 would give
    // a file of 3040 bytes, so Save has to notice that the answer is the whole file and start over
    // from its beginning.
    WriteFile(Target(), std::string(40, 'x'));
    auto state = Save("/f");
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    EXPECT_EQ(server_.RequestsFor("/f")[0].range, "bytes=40-");
    EXPECT_EQ(state->TotalFileSize(), 3000);
    // The last progress value must not include the 40 discarded bytes either.
    EXPECT_EQ(waiter_.ProgressCalls().back().first, 3000);
}

// bytesKept is the length of the file that must remain on disk after the failure.
struct ShortBodyCase {
    HttpFault fault;
    std::size_t bytesKept;
};

class SaveShortBodyTest : public SaveTest, public ::testing::WithParamInterface<ShortBodyCase> {};

TEST_P(SaveShortBodyTest, ShortBodyIsAnErrorAndKeepsWhatArrived) {
    const std::string body = Pattern(40'000);
    server_.SetBody("/f", body);
    server_.SetFault("/f", {GetParam().fault});
    // Two retries are allowed, yet one request is expected: a body that ends wrongly is reported
    // at once, and only what arrived stays in the file, where a later Save could resume from it.
    Save("/f", 5, 2);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), WebExceptionStatus::ReceiveFailure);
    EXPECT_EQ(server_.RequestsFor("/f").size(), 1u);
    EXPECT_EQ(ReadFile(Target()), body.substr(0, GetParam().bytesKept));
}

// With the wrong length all 40,000 bytes arrive and are kept, and the download still fails because
// the body does not match its announced length. With the early close just the first 20,000 are
// there.
INSTANTIATE_TEST_SUITE_P(Faults, SaveShortBodyTest,
                         ::testing::Values(ShortBodyCase{HttpFault::WrongContentLength, 40'000},
                                           ShortBodyCase{HttpFault::CloseMidBody, 20'000}));

// name is the text expected after "HttpStatusCode:" in the error log, so it has to match the
// logged spelling exactly.
struct StatusCase {
    HttpFault fault;
    long status;
    const char* name;
};

class SaveStatusTest : public SaveTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SaveStatusTest, ErrorStatusFailsWithoutRetryOrFile) {
    server_.SetFault("/f", {GetParam().fault});
    Save("/f", 5, 3);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), WebExceptionStatus::ProtocolError);
    EXPECT_EQ(waiter_.HttpStatus(), GetParam().status);
    EXPECT_EQ(server_.RequestsFor("/f").size(), 1u);
    // The body of an error answer must never end up in the target, since a later call would take
    // it for a partial download.
    EXPECT_FALSE(fs::exists(Target()));
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, std::string("HttpStatusCode:") + GetParam().name));
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "WebException:ProtocolError"));
}

// 408 is listed on purpose: it is a status sent by the server, not a timeout of the client, so it
// gives ProtocolError and uses no retry.
INSTANTIATE_TEST_SUITE_P(Statuses, SaveStatusTest,
                         ::testing::Values(StatusCase{HttpFault::Status404, 404, "NotFound"},
                                           StatusCase{HttpFault::Status500, 500, "InternalServerError"},
                                           StatusCase{HttpFault::Status408, 408, "RequestTimeout"}));

TEST_F(SaveTest, SlowTrickleWithinTimeoutCompletes) {
    const std::string body = Pattern(20'000);
    server_.SetBody("/f", body);
    // Pieces of 2048 bytes make ten pieces out of 20,000 bytes, and at 20 ms each they take about
    // 200 ms, well inside the 1 second timeout. The ten progress calls expected below follow from
    // the same division.
    server_.SetFault("/f", {HttpFault::SlowTrickle, -1, 20ms, 2048});
    Save("/f", 1);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    EXPECT_GE(waiter_.ProgressCalls().size(), 10u);
}

// A crash loses no byte that was reported: each chunk is in the file before its progress call.
TEST_F(SaveTest, EveryChunkIsInTheFileWhenItsProgressIsReported) {
    server_.SetBody("/f", Pattern(20'000));
    server_.SetFault("/f", {HttpFault::SlowTrickle, -1, 10ms, 1000});
    const fs::path target = Target();
    // The progress callback runs on another thread than the test body, so both sides take this
    // lock around the vector.
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;  // reported size, size in the file
    auto state = KesHttp::Save(server_.Url("/f"), target.string(), waiter_.Done(), {},
                               [&](std::int64_t size, std::int64_t, const std::any&) {
                                   // The error_code overload keeps a missing file from throwing
                                   // out of the callback. The case is recorded as -1, which can't
                                   // equal a reported size and so fails the comparison at the end.
                                   std::error_code error;
                                   const auto inFile = fs::file_size(target, error);
                                   std::lock_guard lock(mutex);
                                   seen.emplace_back(size, error ? -1 : static_cast<std::int64_t>(inFile));
                               });
    ASSERT_TRUE(waiter_.Wait());
    // The callback refers to locals of this test, so the transfer has to be finished, not merely
    // reported as done, before they go out of scope.
    ASSERT_TRUE(WaitDone(state));
    EXPECT_EQ(waiter_.Error(), nullptr);
    std::lock_guard lock(mutex);
    ASSERT_GE(seen.size(), 10u);
    for (const auto& [reported, inFile] : seen) EXPECT_EQ(inFile, reported);
}

// The chunk callback sees every byte written in file order, each at the offset it was written
// at, and a resumed download starts at the partial file's length.
TEST_F(SaveTest, ChunksArriveInFileOrderAtTheirOffsets) {
    const std::string body = Pattern(60'000);
    server_.SetBody("/f", body);
    // 12,345 is not a multiple of the 10,240-byte chunk limit, so the first offset can be right
    // only if it is taken from the file's real length.
    for (const std::size_t partial : {std::size_t(0), std::size_t(12'345)}) {
        SCOPED_TRACE(partial);
        // Removes the complete file left by the previous round, so the partial length alone
        // decides where the download starts.
        fs::remove_all(Target().parent_path());
        fs::create_directories(Target().parent_path());
        if (partial > 0) WriteFile(Target(), body.substr(0, partial));
        // A waiter for each round keeps the done call of the first from counting in the second.
        Waiter waiter;
        std::mutex mutex;
        std::vector<std::int64_t> offsets;
        std::string seen;
        auto state = KesHttp::Save(server_.Url("/f"), Target().string(), waiter.Done(), {}, {}, 5, 0,
                                   [&](std::int64_t offset, const char* data, std::size_t size) {
                                       std::lock_guard lock(mutex);
                                       offsets.push_back(offset);
                                       seen.append(data, size);
                                   });
        ASSERT_TRUE(waiter.Wait());
        ASSERT_TRUE(WaitDone(state));
        EXPECT_EQ(waiter.Error(), nullptr);
        std::lock_guard lock(mutex);
        ASSERT_FALSE(offsets.empty());
        EXPECT_EQ(offsets.front(), static_cast<std::int64_t>(partial));
        // Bytes already on disk are not replayed: with 12,345 present the callback must see
        // exactly the other 47,655. A consumer that needs the whole content has to read the first
        // part from the file itself.
        EXPECT_EQ(seen, body.substr(partial));
        EXPECT_EQ(ReadFile(Target()), body);
    }
}

// A fast body comes in buffers of many chunks: each buffer is written at once, and the chunk
// callback and progress still advance by at most 10,240 bytes, contiguously.
TEST_F(SaveTest, LargeBuffersAreReportedInChunksOfAtMostTenKiB) {
    const std::string body = Pattern(1'000'000);
    server_.SetBody("/f", body);
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::size_t>> chunks;
    std::vector<std::int64_t> progress;
    auto state = KesHttp::Save(
        server_.Url("/f"), Target().string(), waiter_.Done(), {},
        [&](std::int64_t size, std::int64_t, const std::any&) {
            std::lock_guard lock(mutex);
            progress.push_back(size);
        },
        5, 0,
        [&](std::int64_t offset, const char*, std::size_t size) {
            std::lock_guard lock(mutex);
            chunks.emplace_back(offset, size);
        });
    ASSERT_TRUE(waiter_.Wait());
    ASSERT_TRUE(WaitDone(state));
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(ReadFile(Target()), body);
    std::lock_guard lock(mutex);
    std::int64_t next = 0;
    // Each chunk must start where the one before ended, with no gap or overlap. At 10,240 bytes or
    // less, a million bytes take at least 98 chunks.
    for (const auto& [offset, size] : chunks) {
        EXPECT_EQ(offset, next);
        EXPECT_LE(size, 10'240u);
        next = offset + static_cast<std::int64_t>(size);
    }
    EXPECT_EQ(next, static_cast<std::int64_t>(body.size()));
    // Chunk and progress callbacks come in pairs, so their counts agree however the network splits
    // the body.
    ASSERT_EQ(progress.size(), chunks.size());
    EXPECT_EQ(progress.back(), static_cast<std::int64_t>(body.size()));
}

TEST_F(SaveTest, CloseStateStopsWithoutDoneAndKeepsPartialFile) {
    server_.SetBody("/f", Pattern(50'000));
    // 50 pieces at 30 ms each last about 1.5 seconds, which leaves the download far from complete
    // when the second progress call closes it.
    server_.SetFault("/f", {HttpFault::SlowTrickle, -1, 30ms, 1000});
    // The progress callback runs on the client thread and may start before Save returns: it
    // waits for the state to be published. A weak reference avoids a cycle through the callback.
    std::promise<std::weak_ptr<Network::Http::SaveRequestState>> published;
    std::shared_future<std::weak_ptr<Network::Http::SaveRequestState>> stateOf = published.get_future().share();
    std::atomic<int> progressCalls{0};
    auto state = KesHttp::Save(server_.Url("/f"), Target().string(), waiter_.Done(), {},
                               [&progressCalls, stateOf](std::int64_t, std::int64_t, const std::any&) {
                                   // Comparing with exactly 2 closes the state once, even if
                                   // further calls come in. The first call must pass, so that
                                   // something is surely on disk.
                                   if (++progressCalls != 2) return;
                                   // get() blocks until the test thread has published the state,
                                   // and lock() gives null if the state has already gone.
                                   if (auto target = stateOf.get().lock()) target->CloseState();
                               });
    published.set_value(state);
    ASSERT_TRUE(WaitDone(state));
    // The absence of a callback can't be waited for, so this pause gives a wrong done call time to
    // show up.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(waiter_.Calls(), 0);
    EXPECT_TRUE(log_.Contains("下載已中斷: " + server_.Url("/f")));
    const auto kept = fs::file_size(Target());
    // Two progress calls of 1000 bytes each came before the close, and reported bytes are in the
    // file, hence at least 2000. The upper bound shows that the transfer really stopped early.
    EXPECT_GE(kept, 2000u);
    EXPECT_LT(kept, 50'000u);
}

TEST_F(SaveTest, ClosedDownloadDoesNotRetry) {
    server_.SetBody("/f", Pattern(100));
    server_.SetFault("/f", {HttpFault::Delay, -1, 1500ms});
    auto state = Save("/f", 1, 5);
    // Closes straight after the start, when the request has either not been sent or is being held
    // back by the server. That is why zero or one request is accepted below.
    state->CloseState();
    ASSERT_TRUE(WaitDone(state));
    // Outlasts both the 1 second timeout and the 1500 ms delay, so a timeout that was still
    // handled after the close would have logged its message by now.
    std::this_thread::sleep_for(1700ms);
    EXPECT_EQ(waiter_.Calls(), 0);
    EXPECT_LE(server_.RequestsFor("/f").size(), 1u);
    EXPECT_FALSE(log_.Contains("下載逾時"));
}

TEST_F(SaveTest, ThrowingDoneCallbackIsCalledOnce) {
    server_.SetBody("/f", Pattern(100));
    std::atomic<int> calls{0};
    auto state = KesHttp::Save(server_.Url("/f"), Target().string(), [&](std::exception_ptr, const std::any&) {
        ++calls;
        throw std::runtime_error("handler failed");
    });
    ASSERT_TRUE(WaitDone(state));
    // The state can finish before the callback has run, so the count is polled with a limit of its
    // own.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (calls == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    // Leaves time for a second call, which would come if the exception thrown by the handler were
    // treated as a failed download and reported through the same handler.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "handler failed"));
}

TEST_F(SaveTest, WriteFailureIsReported) {
    server_.SetBody("/f", Pattern(100));
    // A plain file takes the name of the parent folder, so the folder can't be created and the
    // target can't be opened.
    WriteFile(folder_ / "sub", "a file where a folder is needed");
    Save("/f");
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_NE(waiter_.Error(), nullptr);
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "寫入錯誤 !! " + Target().string()));
}

TEST_F(SaveTest, ArgumentIsPassedToDoneAndProgress) {
    server_.SetBody("/f", Pattern(100));
    std::atomic<int> seen{0};
    Waiter done;
    KesHttp::Save(
        server_.Url("/f"), Target().string(),
        [&](std::exception_ptr error, const std::any& arg) {
            // any_cast throws unless the value is still an int, so the count also proves that the
            // argument keeps its type on the way through.
            if (std::any_cast<int>(arg) == 7) ++seen;
            done.Done()(error, arg);
        },
        7, [&](std::int64_t, std::int64_t, const std::any& arg) {
            if (std::any_cast<int>(arg) == 7) ++seen;
        });
    ASSERT_TRUE(done.Wait());
    // One from progress and one from done: 100 bytes fit in a single chunk, so progress is called
    // once.
    EXPECT_EQ(seen.load(), 2);
}

TEST(SaveStartTest, RequestsThatCannotStartFailAtOnceOnTheCallerThread) {
    Engine::LogCapture log;
    // The cases are a string that is no URL, a scheme that isn't HTTP, and a timeout whose value
    // in milliseconds, 2,147,484,000, exceeds the largest 32-bit int of 2,147,483,647.
    const std::vector<std::pair<std::string, int>> cases{
        {"not a url", 5}, {"ftp://127.0.0.1/f", 5}, {"http://127.0.0.1:1/f", 2'147'484}};
    for (const auto& [url, timeout] : cases) {
        Waiter waiter;
        // A refused request has no state to return, so null is the sign of failure. The done
        // callback has already run inside Save, on this thread, which is why its count is checked
        // without waiting. Callers must not hold a lock here that their callback takes as well.
        auto state = KesHttp::Save(url, "/tmp/kes_never_written", waiter.Done(), {}, {}, timeout);
        EXPECT_EQ(state, nullptr) << url;
        EXPECT_EQ(waiter.Calls(), 1) << url;
        EXPECT_EQ(waiter.Thread(), std::this_thread::get_id()) << url;
        EXPECT_NE(waiter.Error(), nullptr) << url;
    }
    EXPECT_FALSE(fs::exists("/tmp/kes_never_written"));
}

}  // namespace
}  // namespace Kestrune::Tests::HttpTest
