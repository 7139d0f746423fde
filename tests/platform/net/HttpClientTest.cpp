// HTTP GETs against a loopback server: status codes, errors, the time-out, the frame loop that
// drives them, the awaitable and abandoned requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpGet.h"
#include "platform/net/HttpRequest.h"
#include "tests/platform/net/LoopbackServer.h"

namespace tenpin {
namespace {

using test::LoopbackServer;
using test::runFramesUntil;

// Requests go from a client fetched from a Runtime to a server on its own thread, and move on as
// the test runs frames, so the tests start a GET and then run frames until it is done. The table
// checks how status code, error text and isOk() relate; later tests cover redirects, time-outs,
// the share of a body read per poll, dropped requests and the coroutine form. A request's life
// hangs on its holder: letting go of it ends the transfer.
struct AnswerCase {
    const char* label;
    std::string reply;  // what the server writes; empty for no server at all
    long code;
    bool errorText;
    bool ok;
};

class HttpAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HttpAnswer, ReportsTheStatusCodeAndWhetherTheTransferCompleted) {
    const AnswerCase& c = GetParam();
    Runtime rt;
    std::unique_ptr<LoopbackServer> server;
    // Stands when the row has no reply. The server must not be built with an empty one, since that
    // makes it accept and stay silent instead of refusing.
    std::string url = LoopbackServer::refusingUrl();
    if (!c.reply.empty()) {
        server = std::make_unique<LoopbackServer>(c.reply);
        url = server->url("/probe");
    }
    auto request = HttpClient::of(rt).get(url, 5.0);
    ASSERT_TRUE(runFramesUntil(rt, [&] { return request->isDone(); }));
    EXPECT_EQ(request->responseCode(), c.code);
    // Error text tells of a transfer that did not complete, not of a bad status: a 404 has none,
    // while a 200 cut short has some.
    EXPECT_EQ(!request->error().empty(), c.errorText) << request->error();
    EXPECT_EQ(request->isOk(), c.ok);
    EXPECT_EQ(HttpClient::of(rt).activeTransfers(), 0);
}

// isOk() needs both a complete transfer and the right status: a full 204 is not ok, nor is a 200
// with 5 of its 100 bytes.
INSTANTIATE_TEST_SUITE_P(
    Loopback, HttpAnswer,
    ::testing::Values(
        AnswerCase{"ok", LoopbackServer::status(200, "OK"), 200, false, true},
        AnswerCase{"okWithBody",
                   "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", 200,
                   false, true},
        AnswerCase{"noContent", LoopbackServer::status(204, "No Content"), 204, false, false},
        AnswerCase{"notFoundIsAResponse", LoopbackServer::status(404, "Not Found"), 404, false,
                   false},
        AnswerCase{"serverError", LoopbackServer::status(500, "Internal Server Error"), 500, false,
                   false},
        // The head says 100 bytes follow, then the connection closes after 5.
        AnswerCase{"okCutShort",
                   "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort", 200,
                   true, false},
        AnswerCase{"refused", "", HttpRequest::kNoResponse, true, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) {
        return std::string(param.param.label);
    });

TEST(HttpClient, FollowsARedirectToTheFinalAnswer) {
    LoopbackServer target(LoopbackServer::status(204, "No Content"));
    // The target has to exist first, as its port is written into this reply's Location.
    LoopbackServer redirect("HTTP/1.1 302 Found\r\nLocation: " + target.url() +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Runtime rt;
    auto request = HttpClient::of(rt).get(redirect.url(), 5.0);
    ASSERT_TRUE(runFramesUntil(rt, [&] { return request->isDone(); }));
    EXPECT_EQ(request->responseCode(), 204);
    EXPECT_EQ(target.connections(), 1);
}

TEST(HttpClient, ASilentServerEndsInTheTimeOutWithoutHoldingUpAFrame) {
    // An empty reply makes the server take the connection and never answer, so the time-out alone
    // can end the request.
    LoopbackServer silent("");
    Runtime rt;
    auto request = HttpClient::of(rt).get(silent.url(), 0.3);
    rt.frame(1.0f / 60.0f);
    EXPECT_FALSE(request->isDone()) << "a frame must not wait for the answer";
    ASSERT_TRUE(runFramesUntil(rt, [&] { return request->isDone(); }));
    EXPECT_EQ(request->responseCode(), HttpRequest::kNoResponse);
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    EXPECT_FALSE(request->isOk());
}

TEST(HttpClient, AFastLongBodyIsTakenInAShareAtEachFrameAndStillCompletes) {
    // 4 MB written as fast as the loopback takes it: without a share, one poll reads on while
    // the socket has data, far more than a frame can spare.
    constexpr size_t kBody = 4 * 1024 * 1024;
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) +
                          "\r\nConnection: close\r\n\r\n" + std::string(kBody, 'x'));
    Runtime rt;
    HttpClient& client = HttpClient::of(rt);
    auto request = client.get(server.url(), 30.0);
    size_t most = 0, total = 0;
    ASSERT_TRUE(runFramesUntil(
        rt,
        [&] {
            // The client reports just its latest poll, so the figures are gathered here as the
            // frames run; the sum matches the body only if no poll is missed or counted twice.
            most = std::max(most, client.bodyBytesLastPoll());
            total += client.bodyBytesLastPoll();
            return request->isDone();
        },
        30.0));
    EXPECT_TRUE(request->isOk()) << request->error();
    EXPECT_EQ(total, kBody) << "every byte is taken in, share by share";
    EXPECT_LE(most, HttpClient::kBodyBytesPerPoll);
}

TEST(HttpClient, NothingIsSentBeforeTheNextFrame) {
    LoopbackServer server(LoopbackServer::status(200, "OK"));
    Runtime rt;
    auto request = HttpClient::of(rt).get(server.url(), 5.0);
    EXPECT_FALSE(request->isDone());
    // The transfer is counted as soon as get() returns, though it cannot complete before a frame
    // has run.
    EXPECT_EQ(HttpClient::of(rt).activeTransfers(), 1);
    ASSERT_TRUE(runFramesUntil(rt, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->isOk());
}

TEST(HttpClient, ADroppedRequestEndsItsTransferAtTheNextFrame) {
    LoopbackServer silent("");
    Runtime rt;
    HttpClient& client = HttpClient::of(rt);
    auto request = client.get(silent.url(), 5.0);
    // Waiting for the server to accept ensures the drop hits a transfer already under way, not one
    // still to be started.
    ASSERT_TRUE(runFramesUntil(rt, [&] { return silent.connections() == 1; }));
    // Gives up the test's hold on the request; one frame later the client must have ended the
    // transfer, well before its 5 second time-out.
    request.reset();
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(client.activeTransfers(), 0);
}

TEST(HttpClient, ABadTimeOutIsRefusedAndAnUnusableAddressFailsAtOnce) {
    Runtime rt;
    LogCapture log;
    auto request = HttpClient::of(rt).get("http://127.0.0.1:1/", -1.0);
    // A negative time-out is replaced by 15 seconds and logged; the caller still gets a request.
    EXPECT_DOUBLE_EQ(request->timeoutSeconds(), 15.0);
    EXPECT_TRUE(log.containsError("time-out"));
    auto ftp = HttpClient::of(rt).get("ftp://127.0.0.1/file", 1.0);
    ASSERT_TRUE(runFramesUntil(rt, [&] { return ftp->isDone(); }));
    EXPECT_FALSE(ftp->error().empty()) << "only http and https are spoken";
}

TEST(HttpClient, TheRuntimeKeepsOneClient) {
    Runtime rt;
    EXPECT_EQ(&HttpClient::of(rt), &HttpClient::of(rt));
    // The client is registered as a service of the runtime, so a plain lookup finds the same
    // object.
    EXPECT_EQ(rt.service<HttpClient>(), &HttpClient::of(rt));
}

// A component whose routine awaits one GET and records its answer.
struct Fetcher : Component {
    std::string url;
    std::vector<long> codes;
    std::vector<std::string> errors;
    // Nothing is recorded until the await resumes, so an empty `codes` means that the routine has
    // not got past it.
    Routine fetch() {
        std::shared_ptr<HttpRequest> answer = co_await httpGet(url, 5.0);
        codes.push_back(answer->responseCode());
        errors.push_back(answer->error());
    }
};

TEST(HttpGetAwaitable, ResumesTheRoutineWithTheCompletedRequest) {
    LoopbackServer server(LoopbackServer::status(500, "Internal Server Error"));
    Runtime rt;
    auto* fetcher = rt.createScene("t").createObject("Net").addComponent<Fetcher>();
    fetcher->url = server.url();
    fetcher->startRoutine(fetcher->fetch());
    ASSERT_TRUE(runFramesUntil(rt, [&] { return !fetcher->codes.empty(); }));
    EXPECT_EQ(fetcher->codes, std::vector<long>{500});
    // A 500 is still a completed answer: the code is recorded and the error stays empty.
    EXPECT_EQ(fetcher->errors, std::vector<std::string>{""});
}

TEST(HttpGetAwaitable, ARoutineEndedEarlyDropsItsRequest) {
    LoopbackServer silent("");
    Runtime rt;
    auto* fetcher = rt.createScene("t").createObject("Net").addComponent<Fetcher>();
    fetcher->url = silent.url();
    fetcher->startRoutine(fetcher->fetch());
    ASSERT_TRUE(runFramesUntil(rt, [&] { return silent.connections() == 1; }));
    // Disabling the component ends its routine while it is suspended in the await, and the request
    // it was waiting on goes with it. The frames that follow let the client notice.
    fetcher->setEnabled(false);
    rt.frame(1.0f / 60.0f);
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(HttpClient::of(rt).activeTransfers(), 0);
    EXPECT_TRUE(fetcher->codes.empty());
}

TEST(HttpGetAwaitable, OutsideARuntimeTheRequestFailsAtOnce) {
    HttpGet get = httpGet("http://127.0.0.1:1/", 1.0);
    // Ready at once means a co_await would not suspend, which matters as no runtime is there to
    // resume it; the failure is read from the request's error.
    EXPECT_TRUE(get.await_ready());
    EXPECT_FALSE(get.request()->error().empty());
}

}  // namespace
}  // namespace tenpin
