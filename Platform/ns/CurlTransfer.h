#pragma once

#include <atomic>

#include "Platform/ns/Data.h"
#include "Platform/ns/Error.h"
#include "Platform/ns/URLRequest.h"
#include "Platform/ns/URLResponse.h"

namespace ns {

// One blocking transfer with libcurl, run on a URL-loading thread. Used by
// URLSessionDataTask; not meant for other callers.
//
// Protocols: http, https and file; redirects are followed (at most 10) to http and
// https only, so a server cannot send a request to a local file. TLS peers are
// verified. The request's timeout bounds the whole transfer.
class CurlTransfer {
  public:
    struct Result {
        DataPtr data;
        URLResponsePtr response;
        ErrorPtr error;
    };

    // `cancelled` is polled during the transfer; once true, the transfer stops with
    // URLErrorCancelled.
    static Result perform(const URLRequest& request, const std::atomic<bool>& cancelled);
};

}  // namespace ns
