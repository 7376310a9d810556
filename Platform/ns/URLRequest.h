#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Platform/ns/URL.h"

namespace ns {

// How a request may use the URL cache.
enum class URLRequestCachePolicy {
    // Load from the network. (HTTP freshness rules are not evaluated, so nothing is
    // served from the cache under this policy.)
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    // Cached data when the cache holds a response, else load.
    ReturnCacheDataElseLoad = 2,
    // Cached data only; a miss fails with URLErrorResourceUnavailable.
    ReturnCacheDataDontLoad = 3,
};

// What to load and how. A value type.
class URLRequest {
  public:
    static constexpr double kDefaultTimeoutInterval = 10.0;

    explicit URLRequest(
        URL url, URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = kDefaultTimeoutInterval);

    const URL& url() const { return url_; }
    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }
    // Seconds the whole transfer may take (connection included). A value that is not a
    // positive finite number becomes the default of 10 s.
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds);
    // "GET" unless set.
    const std::string& httpMethod() const { return httpMethod_; }
    void setHTTPMethod(std::string method) { httpMethod_ = std::move(method); }
    // Header fields in the order they were set; setting a name again replaces its value
    // (names compare without regard to case).
    const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const {
        return headers_;
    }
    void setValue(const std::string& value, const std::string& headerField);

  private:
    URL url_;
    URLRequestCachePolicy cachePolicy_;
    double timeoutInterval_ = kDefaultTimeoutInterval;
    std::string httpMethod_ = "GET";
    std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace ns
