#include "Platform/ns/URLSession.h"

#include "Platform/dispatch/ThreadPool.h"
#include "Platform/ns/CurlTransfer.h"

namespace ns {
namespace {

constexpr unsigned kLoadingThreads = 6;

dispatch::ThreadPool& loadingThreads() {
    // Never destroyed: a transfer still running at exit must not hold the exit up.
    static auto* pool = new dispatch::ThreadPool(kLoadingThreads);
    return *pool;
}

}  // namespace

URLSession::URLSession(Configuration configuration) : configuration_(std::move(configuration)) {}

std::shared_ptr<URLSession> URLSession::shared() {
    // Never destroyed, like its loading threads: a transfer may look it up during exit.
    static const auto* session =
        new std::shared_ptr<URLSession>(std::make_shared<URLSession>(Configuration{}));
    return *session;
}

std::shared_ptr<URLSession> URLSession::create(Configuration configuration) {
    return std::make_shared<URLSession>(std::move(configuration));
}

std::shared_ptr<URLCache> URLSession::urlCache() const {
    return configuration_.urlCache ? configuration_.urlCache : URLCache::shared();
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(
    const URLRequest& request, URLSessionDataTask::Completion completion) {
    // Here, on the maker's thread, and not lazily on a loading thread.
    CurlTransfer::prepareLibrary();
    return std::make_shared<URLSessionDataTask>(request, std::move(completion), urlCache(),
                                                loadingThreads());
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(
    const URL& url, URLSessionDataTask::Completion completion) {
    return dataTask(URLRequest(url), std::move(completion));
}

}  // namespace ns
