#pragma once

#include <memory>
#include <string>

namespace ns {

// An error report: a domain naming the area, a code within it and a readable text.
class Error {
  public:
    Error(std::string domain, long code, std::string description)
        : domain_(std::move(domain)), code_(code), description_(std::move(description)) {}

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }

  private:
    std::string domain_;
    long code_;
    std::string description_;
};

using ErrorPtr = std::shared_ptr<const Error>;

// The domain of URL-loading errors and its codes.
inline constexpr const char* kURLErrorDomain = "URLErrorDomain";

enum URLErrorCode : long {
    URLErrorUnknown = -1,
    URLErrorCancelled = -999,
    URLErrorBadURL = -1000,
    URLErrorTimedOut = -1001,
    URLErrorUnsupportedURL = -1002,
    URLErrorCannotFindHost = -1003,
    URLErrorCannotConnectToHost = -1004,
    URLErrorNetworkConnectionLost = -1005,
    URLErrorResourceUnavailable = -1008,  // e.g. cache-only request with nothing cached
    URLErrorBadServerResponse = -1011,
    URLErrorSecureConnectionFailed = -1200,
    URLErrorFileDoesNotExist = -1100,
};

}  // namespace ns
