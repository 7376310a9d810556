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
    // Sets libcurl and its TLS library up, once per process; later calls do nothing.
    // Call it on the thread that hands a transfer to the loading threads, before it does:
    // libcurl's set-up must not run beside other libcurl users, nor beside a process exit
    // (set up on a loading thread at the end of a run, it crashed the exiting process).
    // The TLS library is told to keep its state until the process is gone, so a transfer
    // still under way at exit never meets it torn down.
    static void prepareLibrary();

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
