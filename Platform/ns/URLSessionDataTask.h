#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "Platform/ns/Data.h"
#include "Platform/ns/Error.h"
#include "Platform/ns/URLCache.h"
#include "Platform/ns/URLRequest.h"
#include "Platform/ns/URLResponse.h"

namespace dispatch {
class ThreadPool;
}

namespace ns {

// One load of a URL session. A task starts suspended; resume() starts it on a
// URL-loading thread. Its completion runs exactly once, on that background thread:
// (data, response, nullptr) when a response arrived - whatever its HTTP status - or
// (nullptr, nullptr, error). Cancelling completes it with URLErrorCancelled unless it
// has completed already.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
  public:
    using Completion = std::function<void(DataPtr data, URLResponsePtr response, ErrorPtr error)>;
    enum class State { Suspended = 0, Running = 1, Canceling = 2, Completed = 3 };

    URLSessionDataTask(URLRequest request, Completion completion, std::shared_ptr<URLCache> cache,
                       dispatch::ThreadPool& loaders);

    // Starts the task; later calls do nothing.
    void resume();
    void cancel();
    State state() const { return state_.load(); }
    const URLRequest& originalRequest() const { return request_; }

  private:
    void run();
    bool serveFromCache();
    void storeInCache(const DataPtr& data, const URLResponsePtr& response);
    void complete(DataPtr data, URLResponsePtr response, ErrorPtr error);

    URLRequest request_;
    std::shared_ptr<URLCache> cache_;
    dispatch::ThreadPool& loaders_;
    std::mutex completionMutex_;
    Completion completion_;
    std::atomic<State> state_{State::Suspended};
    std::atomic<bool> cancelled_{false};
};

}  // namespace ns
