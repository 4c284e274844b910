/*
 * Checks the helper that counts overlapping requests, then uses it on a real nginx server: twelve
 * downloads start together under a connection limit of four, and the server's request log shows
 * how many ran at once. The interval test comes first because the second test's verdict rests on
 * that count.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "kestrune/network/http/kes_http.h"
#include "tests/network/http/http_test_support.h"
#include "tests/support/nginx/nginx_server.h"

namespace Kestrune::Tests::HttpTest {
namespace {

using Network::Http::KesHttp;

TEST(MaxOverlapTest, CountsOverlappingIntervals) {
    struct Case {
        std::vector<NginxRequest> requests;
        int expected;
    };
    // Intervals that only touch, as 0-1 and 1-2 do, don't overlap. In the fourth case 1.5 to 1.6
    // lies inside both others, which gives 3.
    const std::vector<Case> cases{
        {{}, 0},
        {{{0, 1}}, 1},
        {{{0, 1}, {1, 2}}, 1},
        {{{0, 2}, {1, 3}, {1.5, 1.6}}, 3},
        {{{0, 1}, {2, 3}, {2.5, 4}}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(MaxOverlap(c.requests), c.expected);
}

TEST(NginxHarnessTest, ServesFilesAndLogsConcurrency) {
    if (!NginxServer::Available()) GTEST_SKIP() << "nginx is not installed";
    Engine::LogCapture log;
    const fs::path root = MakeTempFolder();
    const fs::path out = MakeTempFolder();
    const std::string body = Pattern(200'000);
    for (int i = 0; i < 12; ++i) WriteFile(root / fmt::format("f{}.bin", i), body);
    auto server = NginxServer::Start(root);
    ASSERT_NE(server, nullptr);

    // The limit is shared by the whole process, so the old value is put back after the downloads.
    const int before = KesHttp::DefaultConnectionLimit();
    KesHttp::SetDefaultConnectionLimit(4);
    std::vector<std::unique_ptr<Waiter>> waiters;
    for (int i = 0; i < 12; ++i) {
        waiters.push_back(std::make_unique<Waiter>());
        KesHttp::Save(server->Url(fmt::format("/f{}.bin", i)), (out / fmt::format("f{}.bin", i)).string(),
                      waiters.back()->Done(), {}, {}, 10);
    }
    for (auto& waiter : waiters) {
        ASSERT_TRUE(waiter->Wait());
        EXPECT_EQ(waiter->Error(), nullptr);
    }
    KesHttp::SetDefaultConnectionLimit(before);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ReadFile(out / fmt::format("f{}.bin", i)), body);

    std::vector<NginxRequest> requests;
    // The log may lag behind the answers, so it is read again for up to about a second.
    for (int i = 0; i < 100 && requests.size() < 12; ++i) {
        requests = server->Requests();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(requests.size(), 12u);
    for (const auto& request : requests) EXPECT_EQ(request.status, 200);
    EXPECT_GE(server->MaxConcurrency(), 1);
    EXPECT_LE(server->MaxConcurrency(), 4);
    // Stops the server before the folder it serves is deleted.
    server.reset();
    fs::remove_all(root);
    fs::remove_all(out);
}

}  // namespace
}  // namespace Kestrune::Tests::HttpTest
