#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ns/URL.h"

namespace ns {

// The metadata of a loaded URL. HTTP responses carry their status code and header
// fields; other responses (file URLs) have status code 0 and no fields.
class URLResponse {
  public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    URLResponse(URL url, long statusCode, HeaderFields headerFields);

    const URL& url() const { return url_; }
    long statusCode() const { return statusCode_; }
    bool isHTTP() const { return statusCode_ != 0; }
    // 200 to 299.
    bool isSuccessful() const { return statusCode_ >= 200 && statusCode_ <= 299; }
    const HeaderFields& allHeaderFields() const { return headerFields_; }
    // The value of the first field of that name (case-insensitive), if any.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;
    // "Content-Type" without parameters, lower case; empty when absent.
    std::string mimeType() const;
    // "Content-Length", or -1 when unknown.
    std::int64_t expectedContentLength() const;

  private:
    URL url_;
    long statusCode_;
    HeaderFields headerFields_;
};

using URLResponsePtr = std::shared_ptr<const URLResponse>;

}  // namespace ns
