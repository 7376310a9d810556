#pragma once

#include <memory>

#include "Platform/ns/URLCache.h"
#include "Platform/ns/URLSessionDataTask.h"

namespace ns {

// Loads URLs on background threads with libcurl (http, https, file).
//
// Every session shares one set of URL-loading threads, so several loads run at once
// and a slow server never holds up the global dispatch queue. A session's cache is
// its configured one, or URLCache::shared() (read at each load) when none is set:
// requests with ReturnCacheDataElseLoad / ReturnCacheDataDontLoad are answered from
// it, and successful GET responses are stored in it (unless the server says
// "Cache-Control: no-store").
class URLSession {
  public:
    struct Configuration {
        std::shared_ptr<URLCache> urlCache;  // nullptr: the shared cache
    };

    static std::shared_ptr<URLSession> shared();
    static std::shared_ptr<URLSession> create(Configuration configuration);

    std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request,
                                                 URLSessionDataTask::Completion completion);
    std::shared_ptr<URLSessionDataTask> dataTask(const URL& url,
                                                 URLSessionDataTask::Completion completion);

    std::shared_ptr<URLCache> urlCache() const;

    explicit URLSession(Configuration configuration);

  private:
    Configuration configuration_;
};

}  // namespace ns
