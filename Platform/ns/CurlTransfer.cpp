/*
 * Runs one blocking libcurl transfer for a URLRequest and turns its outcome into a Result of body,
 * response and error. perform sets up an easy handle whose body, header and progress callbacks all
 * point at one Collected record on its stack, then blocks in curl_easy_perform while those
 * callbacks fill the record and poll the caller's cancel flag. A libcurl failure becomes an Error
 * in URLErrorDomain through errorCodeFor. On success, a URLResponse is built from the status, the
 * final URL and the last header block.
 */
#include "Platform/ns/CurlTransfer.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <memory>
#include <string>
#include <string_view>

namespace ns {
namespace {

struct Collected {
    Data body;
    URLResponse::HeaderFields headers;
    // Set before the transfer starts, since checkCancelled dereferences it without a null check.
    const std::atomic<bool>* cancelled = nullptr;
};

// Returning the full size*count tells libcurl the chunk was taken; any other count would make
// libcurl abort the transfer.
size_t writeBody(char* bytes, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    collected->body.insert(collected->body.end(), reinterpret_cast<std::uint8_t*>(bytes),
                           reinterpret_cast<std::uint8_t*>(bytes) + size * count);
    return size * count;
}

// Strips spaces and tabs in front, and also CR and LF behind, because each header line reaches
// writeHeader with its line ending: " text/html\r\n" becomes "text/html".
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// libcurl hands over one header line per call, status lines included; the blank line closing a
// block has no colon and is skipped.
size_t writeHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    std::string_view line(bytes, size * count);
    if (line.starts_with("HTTP/")) {
        collected->headers.clear();  // a new response (after a redirect or a 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        collected->headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                        std::string(trimmed(line.substr(colon + 1))));
    }
    return size * count;
}

// libcurl polls this during the transfer; a nonzero answer aborts it with
// CURLE_ABORTED_BY_CALLBACK, which errorCodeFor maps to URLErrorCancelled. The byte counts are not
// used.
int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Collected*>(user)->cancelled->load() ? 1 : 0;
}

long errorCodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return URLErrorTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return URLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return URLErrorCannotConnectToHost;
        case CURLE_ABORTED_BY_CALLBACK:
            return URLErrorCancelled;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return URLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return URLErrorBadURL;
        case CURLE_FILE_COULDNT_READ_FILE:
            return URLErrorFileDoesNotExist;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return URLErrorSecureConnectionFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return URLErrorNetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_TOO_MANY_REDIRECTS:
            return URLErrorBadServerResponse;
        default:
            return URLErrorUnknown;
    }
}

ErrorPtr errorFor(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail && *detail) {
        text += ": ";
        text += detail;
    }
    return std::make_shared<Error>(kURLErrorDomain, errorCodeFor(code), text);
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

HeaderList headerListFor(const URLRequest& request) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // A field holding a line break would smuggle further header lines.
        if ((name + value).find_first_of("\r\n") != std::string::npos) {
            continue;
        }
        list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    return HeaderList(list, &curl_slist_free_all);
}

// GET needs no option, being libcurl's default, and HEAD uses NOBODY so no body is awaited. Any
// other method is sent as a custom verb unless it holds a space or line break; then no verb is set
// and the request goes out as GET.
void configureMethod(CURL* curl, const URLRequest& request) {
    const std::string& method = request.httpMethod();
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" && method.find_first_of("\r\n ") == std::string::npos) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

}  // namespace

// A function-local static is initialised exactly once even when several threads call at the same
// time, which gives the once-per-process rule; later calls only read the stored flag.
void CurlTransfer::prepareLibrary() {
    static const bool prepared = [] {
        // OpenSSL would otherwise free its global state from an exit handler, under the
        // feet of loading threads that still run; its first set-up decides that.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }();
    (void)prepared;
}

CurlTransfer::Result CurlTransfer::perform(const URLRequest& request,
                                           const std::atomic<bool>& cancelled) {
    prepareLibrary();  // already done by the task's maker; a direct caller is covered too
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        return {
            nullptr, nullptr,
            std::make_shared<Error>(kURLErrorDomain, URLErrorUnknown, "cannot start a transfer")};
    }
    Collected collected;
    collected.cancelled = &cancelled;
    // Zeroed, so it reads as an empty string when libcurl writes no detail, and errorFor then
    // leaves the detail out.
    char detail[CURL_ERROR_SIZE] = {};
    HeaderList headers = headerListFor(request);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url().absoluteString().c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: safe in threads
    // Seconds become milliseconds, truncated: an interval of 2.5 gives 2500 ms. An interval of
    // zero gives 0, which libcurl takes as no limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutInterval() * 1000.0));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // An empty string offers every encoding libcurl supports and makes it decode the body, so the
    // Data holds plain bytes.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &writeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &collected);
    // The transfer-info callback runs only with progress reporting enabled; without this, the
    // cancel flag would never be read.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &collected);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    configureMethod(c, request);

    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        // On failure no partial body or response is returned, even if some bytes had already
        // arrived.
        return {nullptr, nullptr, errorFor(code, detail)};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
    // The URL after redirects; when libcurl reports none, or the reported URL does not parse, the
    // request's own URL stands.
    URL responseURL = request.url();
    if (effective) {
        responseURL = URL::withString(effective).value_or(responseURL);
    }
    // For a file URL, the status is reported as 0 with no header fields, whatever libcurl
    // collected.
    bool http = request.url().scheme() == "http" || request.url().scheme() == "https";
    auto response = std::make_shared<URLResponse>(
        responseURL, http ? status : 0,
        http ? std::move(collected.headers) : URLResponse::HeaderFields{});
    return {std::make_shared<Data>(std::move(collected.body)), response, nullptr};
}

}  // namespace ns
