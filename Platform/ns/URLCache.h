#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/ns/CachedURLResponse.h"
#include "Platform/ns/URLRequest.h"

namespace ns {

// An in-memory cache of URL responses keyed by the request's URL text, bounded by a
// byte capacity (least recently used entries leave first). Thread-safe.
//
// Only successful HTTP responses (status 200-299) to GET requests are kept: a failed
// response (404, 500, ...) stored here would be served as if it were the resource, so
// storeCachedResponse() ignores it, as it ignores entries with storage policy
// NotAllowed and entries larger than the whole capacity.
class URLCache {
  public:
    static constexpr std::size_t kSharedMemoryCapacity = 32 * 1024 * 1024;

    explicit URLCache(std::size_t memoryCapacity);

    static std::shared_ptr<URLCache> shared();
    static void setShared(std::shared_ptr<URLCache> cache);

    CachedURLResponsePtr cachedResponseForRequest(const URLRequest& request);
    // Answers whether the response was stored.
    bool storeCachedResponse(const CachedURLResponsePtr& cachedResponse, const URLRequest& request);
    void removeCachedResponseForRequest(const URLRequest& request);
    void removeAllCachedResponses();

    std::size_t memoryCapacity() const;
    // Shrinking the capacity evicts at once.
    void setMemoryCapacity(std::size_t bytes);
    // Bytes the entries count for: data size plus URL and header text.
    std::size_t currentMemoryUsage() const;

  private:
    struct Entry {
        std::string key;
        CachedURLResponsePtr cached;
        std::size_t cost = 0;
    };

    void evictToFit(std::size_t capacity);
    void removeLocked(std::list<Entry>::iterator it);

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::size_t usage_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace ns
