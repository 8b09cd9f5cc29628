/*
 * Sends requests to a local test server from inside a component's routine and checks the outcome,
 * status code, body size and in-flight count. A test calls fetch(), which only prepares a Fetcher;
 * world frames then run its routine, which sends the request and stays suspended until the
 * transfer ends. The request is a member of the Fetcher, so its result can still be read once the
 * routine is over. Frames must keep running for anything to move, and the tests assert `resumed`
 * before they judge a result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestServer.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"

using namespace engine;

namespace {

// Awaits one request in a routine, the way game components do, and notes where it resumed.
struct Fetcher : Component {
    std::string url;
    RequestLimits limits;
    WebRequest request;
    bool resumed = false;
    uint64_t sentAtFrame = 0, resumedAtFrame = 0;
    int updatesWhileWaiting = 0;

    void start() override { startRoutine(fetch()); }
    void update() override {
        if (!resumed) ++updatesWhileWaiting;
    }
    Routine fetch() {
        sentAtFrame = Time::frameCount();
        request = WebRequest::get(url, limits);
        co_await request;
        resumed = true;
        resumedAtFrame = Time::frameCount();
    }
};

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        engine::GameLoop::resetAll();
        // A fatal failure in SetUp keeps the test body from running, so a server that did not come
        // up is not mistaken for a failing request.
        ASSERT_TRUE(server.running());
    }
    void TearDown() override { engine::GameLoop::resetAll(); }

    Fetcher* fetch(const std::string& url, BodyKind kind = BodyKind::Text) {
        return fetch(url, RequestLimits::forKind(kind));
    }
    Fetcher* fetch(const std::string& url, const RequestLimits& limits) {
        // The url and limits are set after addComponent and read in the routine that start()
        // launches, so they must be in place before the first frame.
        auto* f = w.createObject("Fetcher")->addComponent<Fetcher>();
        f->url = url;
        f->limits = limits;
        return f;
    }
    // Frames at a small wall-clock pace until the routine resumed (or a generous bound of frames).
    void runUntilResumed(Fetcher* f) {
        // Each pass sleeps at least 1 ms because the transfer takes real time. The bound is thus
        // at least 20 s, and running out of it is silent: callers have to assert `resumed`.
        for (int i = 0; i < 20000 && !f->resumed; ++i) {
            w.frame(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    World& w = World::instance();
    // gtest builds a new fixture for each test, so this server is fresh, and it outlives the reset
    // in TearDown.
    TestServer server;
};

// The body size is compared only for rows that succeed; in failing rows the 0 is a filler.
struct Case {
    const char* path;
    BodyKind kind;
    bool succeeds;
    long status;
    size_t bodySize;
};

} // namespace

TEST_F(WebRequestTest, OutcomesOfTheServersAnswers) {
    // The limits decide some rows: /stream fails as Text but delivers 1048576 bytes as Picture.
    // Three redirects still reach the 5-byte text, while a fourth fails and leaves 302 as the
    // status.
    const Case cases[] = {
        {"/text", BodyKind::Text, true, 200, 5},
        {"/status/500", BodyKind::Text, false, 500, 0},
        {"/status/404", BodyKind::Text, false, 404, 0},
        {"/status/204", BodyKind::Text, true, 204, 0},
        {"/big", BodyKind::Text, false, 200, 0},    // announced length over 64 KiB
        {"/stream", BodyKind::Text, false, 200, 0}, // no length: stopped in the write callback
        {"/stream", BodyKind::Picture, true, 200, 1024 * 1024},
        {"/redirect/3", BodyKind::Text, true, 200, 5},
        {"/redirect/4", BodyKind::Text, false, 302, 0},
        {"/to-ftp", BodyKind::Text, false, 302, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // SetUp runs once for the whole table, so the rows have to reset the loop themselves.
        engine::GameLoop::resetAll();
        Fetcher* f = fetch(server.url(c.path), c.kind);
        runUntilResumed(f);
        ASSERT_TRUE(f->resumed);
        EXPECT_EQ(f->request.succeeded(), c.succeeds) << f->request.error();
        EXPECT_EQ(f->request.responseCode(), c.status);
        if (c.succeeds) {
            EXPECT_EQ(f->request.bytes().size(), c.bodySize);
        } else {
            EXPECT_FALSE(f->request.error().empty());
        }
        EXPECT_EQ(FramePacing::requestsInFlight, 0);
    }
}

TEST_F(WebRequestTest, ResumesOnALaterFrameWhileFramesKeepComing) {
    Fetcher* f = fetch(server.url("/text"));
    runUntilResumed(f);
    ASSERT_TRUE(f->resumed);
    // Strictly later: even a quick local answer must not resume the routine within the frame that
    // sent the request.
    EXPECT_GT(f->resumedAtFrame, f->sentAtFrame);
    EXPECT_GT(f->updatesWhileWaiting, 0);
    EXPECT_EQ(f->request.text(), "hello");
}

TEST_F(WebRequestTest, RefusedAddressesFailWithoutANetworkTransfer) {
    for (const std::string url :
         {"ftp://127.0.0.1/file", "file:///etc/passwd", "", "gopher://x", "http://a b/"}) {
        SCOPED_TRACE(url);
        // No frame runs here, so the refusal has to be known as soon as get() returns.
        WebRequest r = WebRequest::get(url);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(FramePacing::requestsInFlight, 0);
    }
}

TEST_F(WebRequestTest, ARefusedConnectionFails) {
    Fetcher* f = fetch("http://127.0.0.1:" + std::to_string(TestServer::closedPort()) + "/GetNews.php");
    runUntilResumed(f);
    ASSERT_TRUE(f->resumed);
    EXPECT_TRUE(f->request.failed());
    // No HTTP answer arrived, so the code stays 0.
    EXPECT_EQ(f->request.responseCode(), 0);
}

TEST_F(WebRequestTest, AServerThatNeverAnswersTimesOutAndCountsAsInFlightMeanwhile) {
    RequestLimits quick = RequestLimits::forKind(BodyKind::Text);
    quick.totalTimeoutMs = 400; // the game's 30 s wait is covered by the news scenario
    Fetcher* f = fetch(server.url("/hang"), quick);
    w.frame(0.016);
    EXPECT_EQ(FramePacing::requestsInFlight, 1);
    runUntilResumed(f);
    ASSERT_TRUE(f->resumed);
    EXPECT_TRUE(f->request.failed());
    EXPECT_GT(f->updatesWhileWaiting, 1);
    EXPECT_EQ(FramePacing::requestsInFlight, 0);
}

TEST_F(WebRequestTest, DestroyingTheOwnerCancelsTheTransfer) {
    Fetcher* f = fetch(server.url("/hang"));
    w.frame(0.016);
    ASSERT_EQ(FramePacing::requestsInFlight, 1);
    // From here on f must not be used; what follows reads only the global counts, after two more
    // frames.
    w.destroy(&f->gameObject());
    w.frame(0.016);
    w.frame(0.016);
    EXPECT_EQ(FramePacing::requestsInFlight, 0);
    EXPECT_EQ(webRequestsInFlight(), 0);
}

TEST_F(WebRequestTest, AnEmptyRequestCountsAsEndedAndFailed) {
    WebRequest r;
    EXPECT_TRUE(r.done());
    EXPECT_TRUE(r.failed());
    // The test body is no coroutine, so the awaiter is asked directly. Being ready means that
    // co_await on an empty request goes on without suspending.
    EXPECT_TRUE((r.operator co_await()).await_ready());
}
