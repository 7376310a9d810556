/*
 * Keeps cached responses in a list ordered from most to least recently used, with a map from URL
 * text to list position. Lookups and stores move or insert entries at the front, eviction removes
 * from the back, and usage_ is kept equal to the sum of the entries' costs. Every public member
 * locks mutex_, while the private helpers expect the caller to hold it already.
 */
#include "Platform/ns/URLCache.h"

namespace ns {
namespace {

std::mutex sharedMutex;

std::shared_ptr<URLCache>& sharedSlot() {
    // The slot is allocated and never freed, so it is not destroyed at program exit.
    static auto* slot =
        new std::shared_ptr<URLCache>(std::make_shared<URLCache>(URLCache::kSharedMemoryCapacity));
    return *slot;
}

std::size_t costOf(const CachedURLResponse& cached, const std::string& key) {
    // For example, a 10-character key, 100 bytes of data and the header "Content-Type: text/plain"
    // (12 + 10 characters) cost 132.
    std::size_t cost = key.size() + (cached.data() ? cached.data()->size() : 0);
    for (const auto& field : cached.response()->allHeaderFields()) {
        cost += field.first.size() + field.second.size();
    }
    return cost;
}

bool isCacheable(const CachedURLResponsePtr& cached, const URLRequest& request) {
    return cached && cached->response() && cached->response()->isSuccessful() &&
           cached->storagePolicy() != URLCacheStoragePolicy::NotAllowed &&
           request.httpMethod() == "GET";
}

}  // namespace

URLCache::URLCache(std::size_t memoryCapacity) : capacity_(memoryCapacity) {}

std::shared_ptr<URLCache> URLCache::shared() {
    std::lock_guard lock(sharedMutex);
    return sharedSlot();
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
    if (!cache) {
        return;
    }
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(cache);
}

CachedURLResponsePtr URLCache::cachedResponseForRequest(const URLRequest& request) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(request.url().absoluteString());
    if (found == index_.end()) {
        return nullptr;
    }
    // splice moves the node without invalidating iterators, so the iterator stored in index_ stays
    // correct.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->cached;
}

bool URLCache::storeCachedResponse(const CachedURLResponsePtr& cachedResponse,
                                   const URLRequest& request) {
    if (!isCacheable(cachedResponse, request)) {
        return false;
    }
    CachedURLResponsePtr cached = cachedResponse;
    // Missing data is replaced by empty data on a new entry, so the caller's object is left as it
    // is.
    if (!cached->data()) {
        cached = std::make_shared<CachedURLResponse>(cached->response(), std::make_shared<Data>(),
                                                     cached->storagePolicy());
    }
    const std::string& key = request.url().absoluteString();
    std::size_t cost = costOf(*cached, key);
    std::lock_guard lock(mutex_);
    // An existing entry for the key is removed even when the new one is then refused for size.
    if (auto old = index_.find(key); old != index_.end()) {
        removeLocked(old->second);
    }
    if (cost > capacity_) {
        return false;
    }
    // cost is at most capacity_ here, so the subtraction cannot wrap: with capacity 100, usage 80
    // and cost 30, entries leave until usage is at most 70.
    evictToFit(capacity_ - cost);
    entries_.push_front(Entry{key, cached, cost});
    index_[key] = entries_.begin();
    usage_ += cost;
    return true;
}

void URLCache::removeCachedResponseForRequest(const URLRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(request.url().absoluteString()); found != index_.end()) {
        removeLocked(found->second);
    }
}

void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    usage_ = 0;
}

std::size_t URLCache::memoryCapacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

void URLCache::setMemoryCapacity(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    capacity_ = bytes;
    evictToFit(capacity_);
}

std::size_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return usage_;
}

void URLCache::evictToFit(std::size_t capacity) {
    while (usage_ > capacity && !entries_.empty()) {
        // The back of the list is the least recently used entry.
        removeLocked(std::prev(entries_.end()));
    }
}

void URLCache::removeLocked(std::list<Entry>::iterator it) {
    usage_ -= it->cost;
    index_.erase(it->key);
    entries_.erase(it);
}

}  // namespace ns
