#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// An absolute URL ("scheme:..." with an optional "//authority"), immutable.
//
// withString() accepts printable ASCII only (RFC 3986): white space, control bytes,
// non-ASCII bytes, the characters < > " { } | \ ^ ` and a '%' not followed by two hex
// digits make the string no URL, as does a missing or malformed scheme, a port that is
// not a number up to 65535, or an http/https URL without a host. Relative references
// are not URLs here. Callers receive nullopt, never an exception.
class URL {
  public:
    static std::optional<URL> withString(std::string_view text);
    // A file URL for a local path; a relative path is taken from the current
    // directory. Characters outside the path grammar are percent-encoded.
    static URL fileURLWithPath(const std::string& path, bool isDirectory = false);

    // The URL as text (as given to withString(), or as built).
    const std::string& absoluteString() const { return text_; }
    // Lower case, e.g. "https".
    const std::string& scheme() const { return scheme_; }
    // As written, without the brackets of an IPv6 literal; empty when there is none.
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    // The path with percent escapes decoded, as written otherwise ("" when empty).
    std::string path() const;
    // The path as written, escapes kept.
    const std::string& percentEncodedPath() const { return path_; }
    // Without '?' / '#'; empty when absent.
    const std::string& query() const { return query_; }
    const std::string& fragment() const { return fragment_; }
    bool isFileURL() const { return scheme_ == "file"; }

    // A URL whose path has `component` added after a '/'; characters of the component
    // that a path cannot hold are percent-encoded ('/' stays a separator).
    URL URLByAppendingPathComponent(const std::string& component) const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }

  private:
    URL() = default;
    void rebuildText();

    std::string text_;
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string userInfo_;
    std::string host_;
    bool ipv6Host_ = false;
    std::optional<int> port_;
    std::string path_;
    bool hasQuery_ = false;
    std::string query_;
    bool hasFragment_ = false;
    std::string fragment_;
};

}  // namespace ns
