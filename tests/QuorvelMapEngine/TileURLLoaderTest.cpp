/*
 * Runs MapTileURLLoader against a LoopbackTileServer on its own thread and checks the outcome and
 * image each load reports, which thread the completion runs on, and what is left in the shared URL
 * cache. startLoad returns a shared Result that the completion fills in and then counts. load also
 * spins the main run loop until that count is above zero, with a limit of 30. cached looks the
 * tile up with the same request the loader builds, and the server's per-path request counts tell a
 * network fetch from a cache answer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/URLCache.h"
#include "QuorvelMapEngine/TileLayer/MapTileURLLoader.h"
#include "support/RefusingPort.h"
#include "tests/QuorvelMapEngine/support/LoopbackTileServer.h"

// Named, so the helpers stay apart from other test files in a unity build.
namespace tile_url_loader_test {

using Outcome = MapTileURLLoader::Outcome;
using Answer = LoopbackTileServer::Answer;

// Shared by the test and the completion. The completion writes the other fields under mutex and
// only then increments calls, so a test that has seen calls above zero reads the finished fields.
struct Result {
    std::mutex mutex;
    std::atomic<int> calls{0};
    // Stays Failed unless the completion writes it, so a load that never completes reads as a
    // failure.
    Outcome outcome = Outcome::Failed;
    gfx::ImagePtr image;
    bool onMainThread = false;
};

// Starts a load; the result fills in when the completion runs.
std::shared_ptr<Result> startLoad(const ns::URL& url) {
    // The lambda holds its own copy of the shared_ptr, so the Result outlives the caller's copy if
    // the completion runs late.
    auto result = std::make_shared<Result>();
    MapTileURLLoader::load(url, [result](Outcome outcome, gfx::ImagePtr image) {
        {
            std::lock_guard lock(result->mutex);
            result->outcome = outcome;
            result->image = std::move(image);
            result->onMainThread = dispatch::RunLoop::main().isMainThread();
        }
        // Incremented last, after the lock is released, so calls only turns positive once every
        // field is stored.
        ++result->calls;
    });
    return result;
}

std::shared_ptr<Result> load(const ns::URL& url) {
    auto result = startLoad(url);
    // runUntil yields false if calls stayed at zero within the limit. EXPECT lets the test go on
    // and report the unfilled Result.
    EXPECT_TRUE(dispatch::RunLoop::main().runUntil([&] { return result->calls.load() > 0; }, 30));
    return result;
}

bool cached(const ns::URL& url) {
    // Builds the key with requestForTile, so the lookup hits exactly the entry the loader stores
    // or reads.
    return ns::URLCache::shared()->cachedResponseForRequest(
               MapTileURLLoader::requestForTile(url)) != nullptr;
}

TEST(TileURLLoader, LoadsAPictureOnceAndThenAnswersFromTheSharedCache) {
    LoopbackTileServer server;
    ns::URL url = server.url(3, 4, 18);
    auto first = load(url);
    EXPECT_EQ(first->outcome, Outcome::Image);
    ASSERT_TRUE(first->image);
    // The server fills each tile with one colour, so pixel (0, 0) stands for the whole picture.
    EXPECT_EQ(first->image->pixelAt(0, 0), LoopbackTileServer::colourOf(3, 4, 18));
    // A fetched tile completes away from the main thread.
    EXPECT_FALSE(first->onMainThread);
    EXPECT_TRUE(cached(url));

    // Answered from the cache before load() returns, on the calling thread.
    auto second = startLoad(url);
    // calls is already 1 with no run loop spin, which shows the completion ran inside startLoad.
    EXPECT_EQ(second->calls.load(), 1);
    EXPECT_EQ(second->outcome, Outcome::Image);
    EXPECT_TRUE(second->onMainThread);
    // A single request on the path shows the second load never reached the server.
    EXPECT_EQ(server.requests(LoopbackTileServer::path(3, 4, 18)), 1);
}

TEST(TileURLLoader, KeepsOnlyAnswersThatArePicturesInTheCache) {
    struct Case {
        Answer answer;
        Outcome outcome;
    };
    LoopbackTileServer server;
    for (Case c :
         {Case{Answer::NoTile, Outcome::NoTile}, Case{Answer::ServerError, Outcome::Failed},
          Case{Answer::NotAPicture, Outcome::Failed}}) {
        // The Answer's enumerator value doubles as tile x, so each case has its own path and cache
        // entry. For example, NoTile is 1, giving /tiles/17/1/1.png.
        ns::URL url = server.url(static_cast<int>(c.answer), 1, 17);
        server.setAnswer(LoopbackTileServer::path(static_cast<int>(c.answer), 1, 17), c.answer);
        auto first = load(url);
        EXPECT_EQ(first->outcome, c.outcome) << static_cast<int>(c.answer);
        EXPECT_EQ(first->image, nullptr);
        EXPECT_FALSE(cached(url)) << static_cast<int>(c.answer);
        // Asked again, the server is asked again.
        load(url);
        // A second request per path shows that none of these answers was cached.
        EXPECT_EQ(server.requests(LoopbackTileServer::path(static_cast<int>(c.answer), 1, 17)), 2);
    }
}

// Seeds the cache with a 200 image/png entry whose four bytes don't decode. The loader must
// refetch, and the server's default answer is a picture.
TEST(TileURLLoader, BytesInTheCacheThatAreNoPictureAreLoadedAfresh) {
    LoopbackTileServer server;
    ns::URL url = server.url(1, 1, 16);
    auto bytes = std::make_shared<const ns::Data>(ns::Data{'n', 'o', 'p', 'e'});
    auto response = std::make_shared<const ns::URLResponse>(
        url, 200, ns::URLResponse::HeaderFields{{"Content-Type", "image/png"}});
    ns::URLCache::shared()->storeCachedResponse(
        std::make_shared<ns::CachedURLResponse>(response, bytes),
        MapTileURLLoader::requestForTile(url));
    ASSERT_TRUE(cached(url));

    auto result = load(url);
    EXPECT_EQ(result->outcome, Outcome::Image);
    // One request means the seeded bytes were not taken as an answer.
    EXPECT_EQ(server.requests(LoopbackTileServer::path(1, 1, 16)), 1);
}

TEST(TileURLLoader, AnUnreachableServerFails) {
    const qv_test::RefusingPort unreachable;
    ASSERT_NE(unreachable.port(), 0);
    auto result =
        load(*ns::URL::withString(unreachable.base() + LoopbackTileServer::path(0, 0, 1)));
    EXPECT_EQ(result->outcome, Outcome::Failed);
    EXPECT_EQ(result->image, nullptr);
}

// Calls outcomeOf directly on prepared bytes and a response, so no request is made and the host in
// the URL is never contacted.
TEST(TileURLLoader, APictureTooLargeForATileIsNone) {
    // 5000 x 1 pixels claimed by a tiny PNG: refused before decoding.
    auto image = gfx::Image::filled(5000, 1, {0, 0, 0, 255});
    auto bytes = gfx::PngEncoder::encode(*image);
    // ASSERT, because bytes is dereferenced on the next line.
    ASSERT_TRUE(bytes);
    auto data = std::make_shared<const ns::Data>(bytes->begin(), bytes->end());
    auto response = std::make_shared<const ns::URLResponse>(*ns::URL::withString("http://t/x.png"),
                                                            200, ns::URLResponse::HeaderFields{});
    gfx::ImagePtr decoded;
    // decoded is the output parameter, and it stays null when the outcome is Failed.
    EXPECT_EQ(MapTileURLLoader::outcomeOf(data, response, nullptr, decoded), Outcome::Failed);
    EXPECT_EQ(decoded, nullptr);
}

}  // namespace tile_url_loader_test
