/*
 * Runs KesHttp downloads against a local HTTP server and checks the results, retries, callback
 * threads, connection limits and TLS decisions. A typical test gives the server a body or a fault
 * for a path, starts a request, waits for the Waiter's callback, then compares what the callback
 * recorded with the server's request list and the captured log. Timeouts, the connection limit,
 * the certificate authority file and the main-thread executor are process-wide settings, so tests
 * that change them put them back for those that follow.
 */
#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "engine/async/main_thread_executor.h"
#include "engine/log/log_capture.h"
#include "kestrune/network/http/kes_http.h"
#include "kestrune/network/http/main_thread_callbacks.h"
#include "kestrune/network/http/multi_loop.h"
#include "tests/network/http/http_test_support.h"
#include "tests/support/http_server/http_test_server.h"
#include "tests/support/http_server/test_certificates.h"

namespace Kestrune::Tests::HttpTest {
namespace {

using Network::Http::KesHttp;
using Network::Http::WebExceptionStatus;

// Values outside 0 to 9,999,999 leave the previous setting alone, so the order of the cases
// matters: 12 is set first, and -1 and 10,000,000 must still read 12.
TEST(KesHttpDefaultsTest, OutOfRangeTimeoutsAreIgnored) {
    struct Case {
        int value;
        int expected;
    };
    for (const Case c : {Case{12, 12}, Case{-1, 12}, Case{10'000'000, 12}, Case{0, 0}, Case{9'999'999, 9'999'999}}) {
        KesHttp::SetDefaultGetTimeout(c.value);
        KesHttp::SetDefaultSaveTimeout(c.value);
        EXPECT_EQ(KesHttp::DefaultGetTimeout(), c.expected) << c.value;
        EXPECT_EQ(KesHttp::DefaultSaveTimeout(), c.expected) << c.value;
    }
    KesHttp::SetDefaultGetTimeout(30);
    KesHttp::SetDefaultSaveTimeout(30);
    const int before = KesHttp::DefaultConnectionLimit();
    // Unlike the timeouts, a limit below 1 is not ignored but raised to 1.
    KesHttp::SetDefaultConnectionLimit(0);
    EXPECT_EQ(KesHttp::DefaultConnectionLimit(), 1);
    KesHttp::SetDefaultConnectionLimit(-3);
    EXPECT_EQ(KesHttp::DefaultConnectionLimit(), 1);
    KesHttp::SetDefaultConnectionLimit(before);
}

class GetTest : public ::testing::Test {
protected:
    Engine::LogCapture log_;
    HttpTestServer server_;
    Waiter waiter_;
};

TEST_F(GetTest, ReturnsBodyWithoutByteOrderMarkOnAWorkerThread) {
    server_.SetBody("/t", "\xEF\xBB\xBFhello \xE4\xB8\x96");
    KesHttp::Get(server_.Url("/t"), waiter_.Response());
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(waiter_.Text(), "hello \xE4\xB8\x96");
    EXPECT_NE(waiter_.Thread(), std::this_thread::get_id());
    EXPECT_TRUE(log_.Contains("下載 " + server_.Url("/t")));
}

TEST_F(GetTest, TextBodiesDecodeToUtf8) {
    struct Case {
        std::string body;
        std::string text;
    };
    // The mark before "ascii" stands in its own literal because the 'a' would be read as another
    // hex digit. The last body is UTF-16 little endian, FF FE 68 00 69 00, and needs its length of
    // 6 given since it contains zero bytes.
    const Case cases[] = {
        {"plain ascii {\"a\": 1}\r\n", "plain ascii {\"a\": 1}\r\n"},
        {"\xEF\xBB\xBF" "ascii after the mark", "ascii after the mark"},
        {"ascii, then \xE4\xB8\x96", "ascii, then \xE4\xB8\x96"},
        {std::string("\xFF\xFEh\0i\0", 6), "hi"},
    };
    for (const Case& c : cases) {
        Waiter waiter;
        server_.SetBody("/t", c.body);
        KesHttp::Get(server_.Url("/t"), waiter.Response());
        ASSERT_TRUE(waiter.Wait());
        EXPECT_EQ(waiter.Error(), nullptr);
        EXPECT_EQ(waiter.Text(), c.text);
    }
}

TEST_F(GetTest, ErrorStatusIsNotRetried) {
    server_.SetFault("/t", {HttpFault::Status500});
    // Three retries are allowed, yet the single request seen by the server shows that a 500 uses
    // none of them.
    KesHttp::Get(server_.Url("/t"), waiter_.Response(), {}, 5, 3);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), WebExceptionStatus::ProtocolError);
    EXPECT_EQ(waiter_.HttpStatus(), 500);
    EXPECT_EQ(waiter_.Text(), "");
    EXPECT_EQ(server_.RequestsFor("/t").size(), 1u);
}

// One row of the retry table; `faultyRequests` of -1 makes every request fail, and `requests`
// counts the first attempt as well as the retries.
struct RetryCase {
    HttpFault fault;
    int faultyRequests;
    int retries;
    WebExceptionStatus status;
    int requests;
    const char* lastRetryLine;  // retries left in the last retry log line
};

class GetRetryTest : public GetTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(GetRetryTest, TimeoutsAndRequestTimeoutCountDown) {
    const auto p = GetParam();
    server_.SetBody("/t", "body");
    // The 1500 ms delay outlasts the timeout of 1 second passed to Get, so a delayed request times
    // out.
    server_.SetFault("/t", {p.fault, p.faultyRequests, 1500ms});
    KesHttp::Get(server_.Url("/t"), waiter_.Response(), {}, 1, p.retries);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), p.status);
    if (p.status == WebExceptionStatus::Success) EXPECT_EQ(waiter_.Text(), "body");
    EXPECT_EQ(static_cast<int>(server_.RequestsFor("/t").size()), p.requests);
    EXPECT_TRUE(log_.Contains(fmt::format("下載逾時，重新下載檔案(剩餘{}次): {}", p.lastRetryLine, server_.Url("/t"))));
    EXPECT_EQ(waiter_.Calls(), 1);
}

// Row one: two 408 answers use both retries, logging 1 and then 0 left, and the third request
// succeeds. Row two: the single retry also gets 408, which is then reported as ProtocolError. Row
// three recovers on its first retry with 1 left; row four has both requests delayed and ends in
// Timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetRetryTest,
    ::testing::Values(RetryCase{HttpFault::Status408, 2, 2, WebExceptionStatus::Success, 3, "0"},
                      RetryCase{HttpFault::Status408, -1, 1, WebExceptionStatus::ProtocolError, 2, "0"},
                      RetryCase{HttpFault::Delay, 1, 2, WebExceptionStatus::Success, 2, "1"},
                      RetryCase{HttpFault::Delay, 2, 1, WebExceptionStatus::Timeout, 2, "0"}));

TEST_F(GetTest, ZeroTimeoutTimesOutAtOnceAndNegativeTakesTheDefault) {
    server_.SetBody("/t", "body");
    KesHttp::SetDefaultGetTimeout(0);
    // The -5 selects the default, which is 0 at this moment. Restoring 30 right after relies on
    // Get having taken the default before it returned.
    KesHttp::Get(server_.Url("/t"), waiter_.Response(), {}, -5, 1);
    KesHttp::SetDefaultGetTimeout(30);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), WebExceptionStatus::Timeout);
    EXPECT_TRUE(log_.Contains("(剩餘0次)"));
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(GetTest, ThrowingCallbackIsCalledOnce) {
    server_.SetBody("/t", "body");
    std::atomic<int> calls{0};
    KesHttp::Get(server_.Url("/t"), [&](std::exception_ptr, const std::string&, const std::any&) {
        ++calls;
        throw std::runtime_error("script error");
    });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (calls == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    // Leaves time for a second call, which would come if the exception were mistaken for a failed
    // download and reported to the same callback.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(log_.Contains(Engine::LogType::Error, "script error"));
}

TEST_F(GetTest, InvalidUrlFailsAtOnceOnTheCallerThread) {
    KesHttp::Get("::bad::", waiter_.Response());
    // No Wait here: the failure is delivered inside Get, on this thread.
    EXPECT_EQ(waiter_.Calls(), 1);
    EXPECT_EQ(waiter_.Thread(), std::this_thread::get_id());
    EXPECT_NE(waiter_.Error(), nullptr);
}

TEST_F(GetTest, SyncGetCallsBackBeforeReturningWithoutRetries) {
    server_.SetBody("/t", "sync body");
    KesHttp::SyncGet(server_.Url("/t"), waiter_.Response());
    EXPECT_EQ(waiter_.Calls(), 1);
    EXPECT_EQ(waiter_.Text(), "sync body");
    EXPECT_EQ(waiter_.Thread(), std::this_thread::get_id());
    EXPECT_TRUE(log_.Contains("同步下載 " + server_.Url("/t")));

    Waiter failed;
    // 408 is a status the asynchronous Get retries. The total of 2 requests is the earlier success
    // plus this one attempt.
    server_.SetFault("/t", {HttpFault::Status408});
    KesHttp::SyncGet(server_.Url("/t"), failed.Response());
    EXPECT_EQ(failed.Calls(), 1);
    EXPECT_EQ(failed.HttpStatus(), 408);
    EXPECT_EQ(server_.RequestsFor("/t").size(), 2u);
}

TEST_F(GetTest, MainThreadWrappersDeliverDuringDrain) {
    Engine::MainThreadExecutor executor;
    Engine::MainThreadExecutor* previous = Engine::SetMainThreadExecutor(&executor);
    server_.SetBody("/t", "main");
    const fs::path folder = MakeTempFolder();
    Waiter done;
    std::atomic<int> progressOnMain{0};
    const auto mainId = std::this_thread::get_id();
    KesHttp::Get(server_.Url("/t"), Network::Http::ResponseOnMainThread(waiter_.Response()));
    KesHttp::Save(server_.Url("/t"), (folder / "f").string(), Network::Http::DoneOnMainThread(done.Done()), {},
                  Network::Http::ProgressOnMainThread([&](std::int64_t, std::int64_t, const std::any&) {
                      if (std::this_thread::get_id() == mainId) ++progressOnMain;
                  }));
    // Meant to be long enough for the downloads to finish on their threads, so zero calls
    // afterwards means the callbacks are queued and not just late.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(waiter_.Calls(), 0);  // nothing runs before the frame drains
    EXPECT_EQ(done.Calls(), 0);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while ((waiter_.Calls() == 0 || done.Calls() == 0) && std::chrono::steady_clock::now() < end) {
        executor.Drain();
        std::this_thread::sleep_for(5ms);
    }
    // Put back before `executor` goes out of scope, or the global pointer would dangle.
    Engine::SetMainThreadExecutor(previous);
    EXPECT_EQ(waiter_.Text(), "main");
    EXPECT_EQ(waiter_.Thread(), mainId);
    EXPECT_EQ(done.Thread(), mainId);
    // The loop waits for the two end callbacks only, so this count also requires progress to be
    // delivered no later than the drain that ran done.
    EXPECT_EQ(progressOnMain.load(), 1);
    fs::remove_all(folder);
}

TEST(KesHttpLimitTest, ServerSeesAtMostTheConnectionLimit) {
    Engine::LogCapture log;
    const int before = KesHttp::DefaultConnectionLimit();
    for (const int limit : {1, 3}) {
        HttpTestServer server;
        server.SetBody("/slow", Pattern(1000));
        // The delay keeps requests open long enough to overlap. With limit 3 the eight saves run
        // about 3, 3 and 2 at a time, and the peak must equal the limit, not merely stay under it.
        server.SetFault("/slow", {HttpFault::Delay, -1, 150ms});
        KesHttp::SetDefaultConnectionLimit(limit);
        const fs::path folder = MakeTempFolder();
        std::vector<std::unique_ptr<Waiter>> waiters;
        for (int i = 0; i < 8; ++i) {
            // Held by pointer because Done() captures the waiter's address, which must stay valid
            // while the vector grows.
            waiters.push_back(std::make_unique<Waiter>());
            KesHttp::Save(server.Url("/slow"), (folder / std::to_string(i)).string(), waiters.back()->Done(), {}, {},
                          10);
        }
        for (auto& waiter : waiters) {
            ASSERT_TRUE(waiter->Wait());
            EXPECT_EQ(waiter->Error(), nullptr);
        }
        EXPECT_EQ(server.MaxConcurrent(), limit);
        fs::remove_all(folder);
    }
    KesHttp::SetDefaultConnectionLimit(before);
}

TEST(KesHttpLimitTest, DownloadsRunOnMoreThanOneClientThread) {
    Engine::LogCapture log;
    const int before = KesHttp::DefaultConnectionLimit();
    HttpTestServer server;
    server.SetBody("/slow", Pattern(1000));
    server.SetFault("/slow", {HttpFault::Delay, -1, 150ms});
    KesHttp::SetDefaultConnectionLimit(4);
    const fs::path folder = MakeTempFolder();
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<std::unique_ptr<Waiter>> waiters;
    for (int i = 0; i < 8; ++i) {
        waiters.push_back(std::make_unique<Waiter>());
        KesHttp::Save(server.Url("/slow"), (folder / std::to_string(i)).string(), waiters.back()->Done(), {},
                      [&](std::int64_t, std::int64_t, const std::any&) {
                          // Progress callbacks run on the thread of the loop that owns the
                          // download, so the collected ids show how many loops took part. Several
                          // threads may insert at once, hence the lock.
                          std::lock_guard lock(mutex);
                          threads.insert(std::this_thread::get_id());
                      },
                      10);
    }
    for (auto& waiter : waiters) {
        ASSERT_TRUE(waiter->Wait());
        EXPECT_EQ(waiter->Error(), nullptr);
    }
    EXPECT_EQ(server.MaxConcurrent(), 4);
    {
        std::lock_guard lock(mutex);
        // The loops share the limit, each starting its part of it.
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(Network::Http::kClientLoops));
    }
    fs::remove_all(folder);
    KesHttp::SetDefaultConnectionLimit(before);
}

// Certificates are created once per suite and shared by its tests. TearDown clears the authority
// file because the setting outlives the test, and a case that expects refusal without it would
// otherwise pass verification.
class TlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = MakeTempFolder();
        certificates_ = MakeTestCertificates(folder_);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }
    void TearDown() override { KesHttp::SetCertificateAuthorityFile(""); }

    static inline fs::path folder_;
    static inline TestCertificates certificates_;
    Engine::LogCapture log_;
    Waiter waiter_;
};

TEST_F(TlsTest, TestCaIsAcceptedWithHttp10AndVerifiedTls) {
    HttpTestServer server(TlsFiles{certificates_.serverCertFile, certificates_.serverKeyFile});
    server.SetBody("/t", "secure");
    KesHttp::SetCertificateAuthorityFile(certificates_.caFile.string());
    KesHttp::Get(server.Url("/t"), waiter_.Response());
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Error(), nullptr);
    EXPECT_EQ(waiter_.Text(), "secure");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].httpVersion, "HTTP/1.0");
}

TEST_F(TlsTest, RedirectToAWeakerSchemeIsRefused) {
    HttpTestServer secure(TlsFiles{certificates_.serverCertFile, certificates_.serverKeyFile});
    HttpTestServer plain;
    secure.SetBody("/t", "secure");
    plain.SetBody("/t", "plain");
    // /down leads from TLS to plain HTTP and must be refused; /same redirects too but stays on
    // TLS, which shows that redirects as such are followed.
    secure.SetRedirect("/down", plain.Url("/t"));
    secure.SetRedirect("/same", secure.Url("/t"));
    KesHttp::SetCertificateAuthorityFile(certificates_.caFile.string());
    const fs::path folder = MakeTempFolder();
    struct Case {
        std::string url;
        const char* body;  // null: refused
    };
    const Case cases[] = {{secure.Url("/down"), nullptr}, {secure.Url("/same"), "secure"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Waiter get, save;
        KesHttp::Get(c.url, get.Response(), {}, 5);
        KesHttp::Save(c.url, (folder / "f").string(), save.Done(), {}, {}, 5);
        ASSERT_TRUE(get.Wait());
        ASSERT_TRUE(save.Wait());
        EXPECT_EQ(get.Error() == nullptr, c.body != nullptr);
        EXPECT_EQ(save.Error() == nullptr, c.body != nullptr);
        if (c.body) {
            EXPECT_EQ(get.Text(), c.body);
            EXPECT_EQ(ReadFile(folder / "f"), c.body);
        } else {
            EXPECT_FALSE(fs::exists(folder / "f"));
        }
        fs::remove(folder / "f");
    }
    // The refusal comes before the weaker target is sent a request, not after its answer.
    EXPECT_TRUE(plain.RequestsFor("/t").empty());
    fs::remove_all(folder);
}

struct RefusedCase {
    bool selfSigned;
    bool configureCa;
};

class TlsRefusedTest : public TlsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TlsRefusedTest, UntrustedCertificateIsRefused) {
    const auto p = GetParam();
    HttpTestServer server(p.selfSigned ? TlsFiles{certificates_.selfSignedCertFile, certificates_.selfSignedKeyFile}
                                       : TlsFiles{certificates_.serverCertFile, certificates_.serverKeyFile});
    server.SetBody("/t", "secure");
    if (p.configureCa) KesHttp::SetCertificateAuthorityFile(certificates_.caFile.string());
    const fs::path folder = MakeTempFolder();
    // The last argument allows one retry, which accounts for the line with 0 left checked below.
    KesHttp::Save(server.Url("/t"), (folder / "f").string(), waiter_.Done(), {}, {}, 5, 1);
    ASSERT_TRUE(waiter_.Wait());
    EXPECT_EQ(waiter_.Status(), WebExceptionStatus::SecureChannelFailure);
    // The handshake fails, so no HTTP request is ever sent.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(fs::exists(folder / "f"));
    EXPECT_TRUE(log_.Contains("(剩餘0次)"));  // secure-channel failures are retried
    fs::remove_all(folder);
}

// A self-signed certificate is refused with or without the test authority configured. The server
// certificate of the third row is the one accepted elsewhere with the authority set, so only the
// missing setting makes it fail.
INSTANTIATE_TEST_SUITE_P(Cases, TlsRefusedTest,
                         ::testing::Values(RefusedCase{true, true}, RefusedCase{true, false},
                                           RefusedCase{false, false}));

}  // namespace
}  // namespace Kestrune::Tests::HttpTest
