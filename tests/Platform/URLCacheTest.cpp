/*
 * Checks the in-memory URL cache: which responses it agrees to store, replacing and removing
 * entries, least-recently-used eviction under a byte capacity, the replaceable shared instance,
 * and use from many threads at once. Each test builds requests on one fixed host and responses
 * whose body has a chosen size. That way the capacity checks can be traced in body sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/ns/URLCache.h"

using namespace ns;

namespace {

// Uses the request's default method, which is GET; the POST case has to set its method explicitly.
// The optional URL is dereferenced, so the path must form a valid URL.
URLRequest requestFor(const std::string& path) {
    return URLRequest(*URL::withString("http://tiles.test/" + path));
}

// Builds a response with the given status and a body of exactly `bytes` bytes, as the size checks
// later confirm. The policy defaults to Allowed, so only the NotAllowed case has to pass it.
CachedURLResponsePtr cachedResponse(const std::string& path, long status, std::size_t bytes,
                                    URLCacheStoragePolicy policy = URLCacheStoragePolicy::Allowed) {
    auto response =
        std::make_shared<URLResponse>(requestFor(path).url(), status, URLResponse::HeaderFields{});
    return std::make_shared<CachedURLResponse>(response, std::make_shared<Data>(bytes, 7), policy);
}

}  // namespace

// Only 2xx statuses are kept; 0, 1xx, 304, 4xx and 5xx are refused. A refused store leaves no
// entry to read. Each case uses its status text as the path, so every case has its own key.
TEST(URLCache, KeepsOnlySuccessfulResponsesToGetRequests) {
    URLCache cache(1 << 20);
    struct Case {
        long status;
        bool stored;
    };
    for (Case c : {Case{200, true}, Case{204, true}, Case{299, true}, Case{0, false},
                   Case{199, false}, Case{304, false}, Case{404, false}, Case{500, false}}) {
        std::string path = std::to_string(c.status);
        EXPECT_EQ(cache.storeCachedResponse(cachedResponse(path, c.status, 10), requestFor(path)),
                  c.stored)
            << c.status;
        EXPECT_EQ(cache.cachedResponseForRequest(requestFor(path)) != nullptr, c.stored)
            << c.status;
    }
    // Apart from the status, a NotAllowed policy, a non-GET method and a null response each make
    // the store return false.
    EXPECT_FALSE(cache.storeCachedResponse(
        cachedResponse("never", 200, 10, URLCacheStoragePolicy::NotAllowed), requestFor("never")));
    URLRequest post = requestFor("post");
    post.setHTTPMethod("POST");
    EXPECT_FALSE(cache.storeCachedResponse(cachedResponse("post", 200, 10), post));
    EXPECT_FALSE(cache.storeCachedResponse(nullptr, requestFor("null")));
}

// A second store for the same request replaces the first, so the 30-byte body is served. Usage
// falls to 0 after one removal, which shows the replaced 10-byte entry was not still counted.
TEST(URLCache, ReplacesAnEntryAndServesItsData) {
    URLCache cache(1 << 20);
    auto request = requestFor("a");
    cache.storeCachedResponse(cachedResponse("a", 200, 10), request);
    cache.storeCachedResponse(cachedResponse("a", 200, 30), request);
    auto hit = cache.cachedResponseForRequest(request);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->data()->size(), 30u);
    EXPECT_EQ(hit->response()->statusCode(), 200);
    cache.removeCachedResponseForRequest(request);
    EXPECT_EQ(cache.cachedResponseForRequest(request), nullptr);
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

// Trace: the capacity is 1000 and a, b and c hold 300 each, 900 in all. Reading a makes it the
// most recent entry. Storing d would reach 1200, so b, now the least recently used, is evicted and
// a, c and d stay.
TEST(URLCache, EvictsLeastRecentlyUsedEntriesToStayWithinItsCapacity) {
    URLCache cache(1000);
    cache.storeCachedResponse(cachedResponse("a", 200, 300), requestFor("a"));
    cache.storeCachedResponse(cachedResponse("b", 200, 300), requestFor("b"));
    cache.storeCachedResponse(cachedResponse("c", 200, 300), requestFor("c"));
    ASSERT_TRUE(cache.cachedResponseForRequest(requestFor("a")));  // a is now the freshest
    cache.storeCachedResponse(cachedResponse("d", 200, 300), requestFor("d"));
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("a")));
    EXPECT_FALSE(cache.cachedResponseForRequest(requestFor("b")));
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("c")));
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("d")));
    EXPECT_LE(cache.currentMemoryUsage(), cache.memoryCapacity());

    // A response larger than the whole capacity is refused outright, rather than emptying the
    // cache to make room for it.
    EXPECT_FALSE(cache.storeCachedResponse(cachedResponse("big", 200, 2000), requestFor("big")));
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("a")));  // nothing evicted for it

    // Shrinking the capacity evicts entries down to the new limit. The entry read most recently
    // survives.
    cache.setMemoryCapacity(400);
    EXPECT_LE(cache.currentMemoryUsage(), 400u);
    EXPECT_TRUE(cache.cachedResponseForRequest(requestFor("a")));
    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

// Other test files load through URLCache::shared(), so the original is put back at the end to
// leave the default for them.
TEST(URLCache, SharedCacheCanBeReplaced) {
    auto original = URLCache::shared();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->memoryCapacity(), URLCache::kSharedMemoryCapacity);
    auto mine = std::make_shared<URLCache>(100);
    URLCache::setShared(mine);
    EXPECT_EQ(URLCache::shared(), mine);
    URLCache::setShared(nullptr);  // ignored
    EXPECT_EQ(URLCache::shared(), mine);
    URLCache::setShared(original);
}

// Six threads each make 300 rounds over 40 shared keys; 40 keys × 500 bytes exactly fills the
// 20000 capacity. Eviction by another thread can remove an entry between the store and the read,
// hence the `if`. Any hit must still carry its whole 500-byte body.
TEST(URLCache, ManyThreadsStoreAndReadAtOnce) {
    URLCache cache(20000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 300; ++i) {
                std::string path = std::to_string((t * 7 + i) % 40);
                cache.storeCachedResponse(cachedResponse(path, 200, 500), requestFor(path));
                if (auto hit = cache.cachedResponseForRequest(requestFor(path))) {
                    EXPECT_EQ(hit->data()->size(), 500u);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_LE(cache.currentMemoryUsage(), 20000u);
}
