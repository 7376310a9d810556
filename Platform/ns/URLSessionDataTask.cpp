/*
 * Runs one URL load on a loader thread in a fixed order: it rejects a cancelled task or an
 * unsupported scheme, tries the cache, then transfers and stores a good result. State moves from
 * Suspended to Running to Completed by compare-and-swap, while the separate cancelled_ flag is
 * read by run and handed to the transfer. Every path ends in complete, which takes the completion
 * out under a mutex so it runs at most once.
 */
#include "Platform/ns/URLSessionDataTask.h"

#include <algorithm>
#include <cctype>

#include "Platform/dispatch/ThreadPool.h"
#include "Platform/ns/CurlTransfer.h"

namespace ns {
namespace {

ErrorPtr makeError(long code, const std::string& text) {
    return std::make_shared<Error>(kURLErrorDomain, code, text);
}

bool forbidsStorage(const URLResponse& response) {
    std::string control = response.valueForHTTPHeaderField("Cache-Control").value_or("");
    std::transform(control.begin(), control.end(), control.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches "no-store" anywhere in the lower-cased value, so "No-Store, max-age=0" forbids
    // storage.
    return control.find("no-store") != std::string::npos;
}

}  // namespace

URLSessionDataTask::URLSessionDataTask(URLRequest request, Completion completion,
                                       std::shared_ptr<URLCache> cache,
                                       dispatch::ThreadPool& loaders)
    : request_(std::move(request)),
      cache_(std::move(cache)),
      loaders_(loaders),
      completion_(std::move(completion)) {}

void URLSessionDataTask::resume() {
    State expected = State::Suspended;
    // Only the first resume moves Suspended to Running. A task cancelled before resume is already
    // Canceling, so it is not submitted.
    if (!state_.compare_exchange_strong(expected, State::Running)) {
        return;
    }
    loaders_.submit([self = shared_from_this()] { self->run(); });
}

void URLSessionDataTask::cancel() {
    if (cancelled_.exchange(true)) {
        return;
    }
    State expected = State::Suspended;
    // A task that was never resumed has no run to notice the flag, so it is completed here. A
    // later resume then finds Canceling and does nothing.
    if (state_.compare_exchange_strong(expected, State::Canceling)) {
        // Never started: nothing will run it, so complete from a loader thread here.
        loaders_.submit([self = shared_from_this()] {
            self->complete(nullptr, nullptr, makeError(URLErrorCancelled, "cancelled"));
        });
        return;
    }
    expected = State::Running;
    // A running task is only marked here; run checks cancelled_ before loading and passes the flag
    // to the transfer.
    state_.compare_exchange_strong(expected, State::Canceling);
}

void URLSessionDataTask::run() {
    if (cancelled_) {
        complete(nullptr, nullptr, makeError(URLErrorCancelled, "cancelled"));
        return;
    }
    const std::string& scheme = request_.url().scheme();
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        complete(nullptr, nullptr,
                 makeError(URLErrorUnsupportedURL, "unsupported URL scheme \"" + scheme + "\""));
        return;
    }
    if (serveFromCache()) {
        return;
    }
    // ReturnCacheDataDontLoad gets here only on a cache miss, so it fails instead of loading.
    if (request_.cachePolicy() == URLRequestCachePolicy::ReturnCacheDataDontLoad) {
        complete(nullptr, nullptr,
                 makeError(URLErrorResourceUnavailable, "no cached response for the request"));
        return;
    }
    CurlTransfer::Result result = CurlTransfer::perform(request_, cancelled_);
    // Only results without an error are offered to the cache.
    if (!result.error) {
        storeInCache(result.data, result.response);
    }
    complete(result.data, result.response, result.error);
}

bool URLSessionDataTask::serveFromCache() {
    auto policy = request_.cachePolicy();
    // The cache is read only for the two cache-returning policies; every other policy loads.
    if (!cache_ || (policy != URLRequestCachePolicy::ReturnCacheDataElseLoad &&
                    policy != URLRequestCachePolicy::ReturnCacheDataDontLoad)) {
        return false;
    }
    CachedURLResponsePtr cached = cache_->cachedResponseForRequest(request_);
    if (!cached) {
        return false;
    }
    complete(cached->data(), cached->response(), nullptr);
    return true;
}

void URLSessionDataTask::storeInCache(const DataPtr& data, const URLResponsePtr& response) {
    // A missing response or a no-store header skips storage.
    if (!cache_ || !response || forbidsStorage(*response)) {
        return;
    }
    // The cache itself keeps only successful responses.
    cache_->storeCachedResponse(std::make_shared<CachedURLResponse>(response, data), request_);
}

void URLSessionDataTask::complete(DataPtr data, URLResponsePtr response, ErrorPtr error) {
    Completion completion;
    {
        std::lock_guard lock(completionMutex_);
        // Swapping under the mutex leaves completion_ empty, so a second complete, such as a
        // cancel racing run, finds nothing to call. The callback then runs outside the lock.
        completion.swap(completion_);
    }
    // The state is set to Completed even when the completion was already taken.
    state_ = State::Completed;
    if (completion) {
        completion(std::move(data), std::move(response), std::move(error));
    }
}

}  // namespace ns
