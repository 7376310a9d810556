/*
 * The constructor passes the timeout through setTimeoutInterval(), so a zero, negative, infinite
 * or NaN timeout becomes the default. setValue() replaces a header's value in place and keeps its
 * first spelling.
 */
#include "Platform/ns/URLRequest.h"

#include <strings.h>
#include <cmath>

namespace ns {

URLRequest::URLRequest(URL url, URLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy) {
    setTimeoutInterval(timeoutInterval);
}

void URLRequest::setTimeoutInterval(double seconds) {
    timeoutInterval_ = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimeoutInterval;
}

void URLRequest::setValue(const std::string& value, const std::string& headerField) {
    for (auto& header : headers_) {
        if (strcasecmp(header.first.c_str(), headerField.c_str()) == 0) {
            header.second = value;
            return;
        }
    }
    headers_.emplace_back(headerField, value);
}

}  // namespace ns
