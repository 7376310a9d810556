/*
 * Runs the URL session against a loopback HTTP server and local files. It covers background
 * completion, cache policies against the shared or a per-session cache, time-outs, cancellation,
 * connection and scheme errors, redirects, and file URLs. Each load starts a data task whose
 * completion writes a shared Outcome and then bumps an atomic counter. The test thread spins the
 * main run loop until that counter is non-zero and then copies the outcome. The server counts
 * requests per path, so a test can tell whether a load reached the network or was answered from a
 * cache.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/dispatch/Semaphore.h"
#include "Platform/ns/URLSession.h"
#include "support/ProcessScratchFolder.h"
#include "support/RefusingPort.h"

using namespace ns;
using dispatch::RunLoop;

namespace {

// An HTTP server on 127.0.0.1 at a free port, for the duration of one test. It counts
// the requests per path; "/slow" holds its answer until the test releases it.
class LoopbackServer {
  public:
    // Handlers are registered before the port is bound. Each one first records its path under the
    // mutex, so requests() sees every request that arrived.
    LoopbackServer() {
        server_.Get("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/nostore", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_header("Cache-Control", "private, no-store");
            res.set_content("fresh", "text/plain");
        });
        // Redirects to a file URL, so the test can check that an HTTP answer cannot lead the
        // session to read a local file.
        server_.Get("/to-file", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_redirect("file:///etc/hostname");
        });
        // Relative redirect target, which the session has to resolve against this server's
        // address.
        server_.Get("/to-ok", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_redirect("/ok");
        });
        // Blocks the server thread on `release_`. A load with a short time-out or a cancel
        // therefore ends before any answer is sent.
        server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            release_.wait(60.0);  // the server thread waits; the test never sleeps
            res.set_content("late", "text/plain");
        });
        // Binding to any port on loopback lets parallel test runs avoid fixed ports. Listening
        // then runs on its own thread for the server's lifetime.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only works once the accept loop runs (this httplib has no ready wait).
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    // Signals the semaphore eight times before stopping, so any /slow handler still blocked
    // returns. Otherwise stop and join could wait out the handler's 60-second wait. Eight is more
    // than the number of /slow requests any test here makes.
    ~LoopbackServer() {
        for (int i = 0; i < 8; ++i) {
            release_.signal();
        }
        server_.stop();
        thread_.join();
    }

    // Builds the address from the bound port. The optional is dereferenced, so `path` must begin
    // with a slash or be empty.
    URL url(const std::string& path) const {
        return *URL::withString("http://127.0.0.1:" + std::to_string(port_) + path);
    }
    // `operator[]` inserts a zero for a path never requested, so an untouched path reads 0.
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    // Tests call this after a timed-out or cancelled load has already completed, so the blocked
    // handler can finish before the server is torn down.
    void releaseSlowAnswers() {
        for (int i = 0; i < 8; ++i) {
            release_.signal();
        }
    }

  private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    dispatch::Semaphore release_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
};

// `onMainThread` starts true, so a test expecting false only passes once the completion has
// actually recorded the thread. `calls` is filled in by await, not by the completion.
struct Outcome {
    DataPtr data;
    URLResponsePtr response;
    ErrorPtr error;
    bool onMainThread = true;
    int calls = 0;

    std::string text() const { return data ? std::string(data->begin(), data->end()) : "<none>"; }
};

// Runs the task's completion to its end while serving the main run loop.
Outcome await(const std::shared_ptr<URLSessionDataTask>& task,
              const std::shared_ptr<std::atomic<int>>& calls,
              const std::shared_ptr<Outcome>& outcome) {
    // Runs the main run loop until the completion has run at least once, giving up after 30. The
    // counter is incremented last in the completion, so seeing it non-zero means the other outcome
    // fields are already written. The task must then report Completed.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return calls->load() > 0; }, 30.0));
    EXPECT_EQ(task->state(), URLSessionDataTask::State::Completed);
    Outcome result = *outcome;
    result.calls = calls->load();
    return result;
}

// The counter and outcome sit behind shared pointers that the completion captures. They therefore
// stay alive for the task even when this struct is copied or gone.
struct PendingLoad {
    std::shared_ptr<URLSessionDataTask> task;
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

    Outcome wait() { return await(task, calls, outcome); }
};

// Passing `resume` false leaves the task Suspended, which the cancellation test needs in order to
// cancel before any network work starts.
PendingLoad start(const URLRequest& request,
                  const std::shared_ptr<URLSession>& session = URLSession::shared(),
                  bool resume = true) {
    PendingLoad load;
    load.task =
        session->dataTask(request, [calls = load.calls, outcome = load.outcome](
                                       DataPtr data, URLResponsePtr response, ErrorPtr error) {
            outcome->data = std::move(data);
            outcome->response = std::move(response);
            outcome->error = std::move(error);
            outcome->onMainThread = RunLoop::main().isMainThread();
            ++*calls;  // published last: the test reads the outcome after seeing it
        });
    if (resume) {
        load.task->resume();
    }
    return load;
}

// Starts the load and blocks, while serving the main run loop, until its completion has run.
Outcome load(const URLRequest& request,
             const std::shared_ptr<URLSession>& session = URLSession::shared()) {
    return start(request, session).wait();
}

constexpr auto kElseLoad = URLRequestCachePolicy::ReturnCacheDataElseLoad;

}  // namespace

// The completion runs off the main thread and exactly once, and carries the server's body, status
// and lowercased MIME type.
TEST(URLSession, LoadsDataOnABackgroundThread) {
    LoopbackServer server;
    Outcome outcome = load(URLRequest(server.url("/ok")));
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.text(), "hello");
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode(), 200);
    EXPECT_EQ(outcome.response->mimeType(), "text/plain");
    EXPECT_FALSE(outcome.onMainThread);
    EXPECT_EQ(outcome.calls, 1);
}

// With ReturnCacheDataElseLoad, the second load is answered from the shared cache, so the server
// counts a single request. A request with the default policy goes to the server again.
TEST(URLSession, ReturnCacheDataElseLoadAsksTheServerOnce) {
    LoopbackServer server;
    URLRequest request(server.url("/ok"), kElseLoad);
    EXPECT_EQ(load(request).text(), "hello");
    Outcome second = load(request);
    EXPECT_EQ(second.text(), "hello");
    EXPECT_EQ(second.response->statusCode(), 200);
    EXPECT_EQ(server.requests("/ok"), 1);
    EXPECT_NE(URLCache::shared()->cachedResponseForRequest(request), nullptr);

    // Without the cache-reading policy the server is asked again.
    load(URLRequest(server.url("/ok")));
    EXPECT_EQ(server.requests("/ok"), 2);
}

// A 404 reaches the caller with its body and no error object. Both loads reach the server and
// nothing is cached, matching the cache's 2xx-only rule.
TEST(URLSession, FailedResponsesReachTheCallerButAreNotCached) {
    LoopbackServer server;
    URLRequest request(server.url("/missing"), kElseLoad);
    for (int i = 0; i < 2; ++i) {
        Outcome outcome = load(request);
        EXPECT_EQ(outcome.error, nullptr);  // an HTTP status is no transport error
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->statusCode(), 404);
        EXPECT_EQ(outcome.text(), "not here");
    }
    EXPECT_EQ(server.requests("/missing"), 2);
    EXPECT_EQ(URLCache::shared()->cachedResponseForRequest(request), nullptr);
}

// The server marks the response no-store, so even the cache-reading policy has to ask the server
// both times.
TEST(URLSession, NoStoreResponsesAreNotCached) {
    LoopbackServer server;
    URLRequest request(server.url("/nostore"), kElseLoad);
    load(request);
    load(request);
    EXPECT_EQ(server.requests("/nostore"), 2);
}

// With a cache-only policy and nothing cached, the load fails with ResourceUnavailable and the
// server sees no request.
TEST(URLSession, CacheOnlyRequestWithoutCachedDataFailsWithoutLoading) {
    LoopbackServer server;
    Outcome outcome =
        load(URLRequest(server.url("/ok"), URLRequestCachePolicy::ReturnCacheDataDontLoad));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), URLErrorResourceUnavailable);
    EXPECT_EQ(outcome.data, nullptr);
    EXPECT_EQ(server.requests("/ok"), 0);
}

// A session made with its own cache stores into that cache only.
TEST(URLSession, SessionWithItsOwnCacheLeavesTheSharedOneAlone) {
    LoopbackServer server;
    auto cache = std::make_shared<URLCache>(1 << 20);
    auto session = URLSession::create({cache});
    URLRequest request(server.url("/ok"), kElseLoad);
    load(request, session);
    EXPECT_NE(cache->cachedResponseForRequest(request), nullptr);
    EXPECT_EQ(URLCache::shared()->cachedResponseForRequest(request), nullptr);
}

// The 0.3-second time-out expires while the handler is blocked, giving a TimedOut error in the URL
// error domain with no data or response. The handler is released only after the load has ended, so
// it can finish.
TEST(URLSession, ShortTimeoutEndsASlowLoadWithATimeoutError) {
    LoopbackServer server;
    URLRequest request(server.url("/slow"), URLRequestCachePolicy::UseProtocolCachePolicy, 0.3);
    Outcome outcome = load(request);
    server.releaseSlowAnswers();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), kURLErrorDomain);
    EXPECT_EQ(outcome.error->code(), URLErrorTimedOut);
    EXPECT_FALSE(outcome.error->localizedDescription().empty());
    EXPECT_EQ(outcome.data, nullptr);
    EXPECT_EQ(outcome.response, nullptr);
}

// A task cancelled while still suspended completes once with Cancelled, and a later resume does
// not start it. The final check that /ok was never requested confirms this.
TEST(URLSession, CancelledTasksCompleteOnceWithCancelled) {
    LoopbackServer server;
    PendingLoad never = start(URLRequest(server.url("/ok")), URLSession::shared(), false);
    EXPECT_EQ(never.task->state(), URLSessionDataTask::State::Suspended);
    never.task->cancel();
    never.task->resume();  // too late: does nothing
    Outcome cancelledEarly = never.wait();
    ASSERT_TRUE(cancelledEarly.error);
    EXPECT_EQ(cancelledEarly.error->code(), URLErrorCancelled);

    // Only the cancel may end this load: with the default time-out of 10 s, a loaded machine
    // that is slow to reach the cancel would see the load time out instead.
    PendingLoad slow = start(
        URLRequest(server.url("/slow"), URLRequestCachePolicy::UseProtocolCachePolicy, 600.0));
    // Waits until the server has received /slow, so the cancel hits a load that is in flight.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requests("/slow") == 1; }, 30.0));
    slow.task->cancel();
    Outcome cancelledLate = slow.wait();
    server.releaseSlowAnswers();
    ASSERT_TRUE(cancelledLate.error);
    EXPECT_EQ(cancelledLate.error->code(), URLErrorCancelled);
    EXPECT_EQ(cancelledLate.calls, 1);
    EXPECT_EQ(cancelledEarly.calls, 1);
    EXPECT_EQ(server.requests("/ok"), 0);
}

// The test expects a connection to this port to be refused and reported as CannotConnectToHost. An
// ftp URL is rejected as UnsupportedURL.
TEST(URLSession, ConnectionErrorsAndUnsupportedSchemes) {
    const qv_test::RefusingPort closed;
    ASSERT_NE(closed.port(), 0);
    Outcome refused = load(URLRequest(*URL::withString(closed.base() + "/ok")));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), URLErrorCannotConnectToHost);

    Outcome ftp = load(URLRequest(*URL::withString("ftp://127.0.0.1/file")));
    ASSERT_TRUE(ftp.error);
    EXPECT_EQ(ftp.error->code(), URLErrorUnsupportedURL);
}

// The relative redirect is followed, and the response reports the final path /ok. The redirect to
// a file URL ends in an error with no data.
TEST(URLSession, FollowsRedirectsToHttpButNeverToLocalFiles) {
    LoopbackServer server;
    Outcome redirected = load(URLRequest(server.url("/to-ok")));
    EXPECT_EQ(redirected.text(), "hello");
    ASSERT_TRUE(redirected.response);
    EXPECT_EQ(redirected.response->url().path(), "/ok");

    Outcome toFile = load(URLRequest(server.url("/to-file")));
    EXPECT_TRUE(toFile.error);
    EXPECT_EQ(toFile.data, nullptr);
}

// A file URL loads through the session and gets status 0, since it is not HTTP. The file is
// removed after the first load, so the second load, which uses the default policy, has to fail
// with FileDoesNotExist.
TEST(URLSession, LoadsFileUrls) {
    auto path = qv_test::ProcessScratchFolder::path() / "url-session-file.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load reads the file.
    std::ofstream(path) << "from disk";
    Outcome outcome = load(URLRequest(URL::fileURLWithPath(path.string()), kElseLoad));
    std::filesystem::remove(path);
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.text(), "from disk");
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode(), 0);

    Outcome missing = load(URLRequest(URL::fileURLWithPath(path.string())));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code(), URLErrorFileDoesNotExist);
}
