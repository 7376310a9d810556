/*
 * Parses and builds absolute URLs. withString() first screens the whole text for allowed
 * characters and checks the scheme. It then takes off the fragment after the first '#', the query
 * after the first '?' in what is left, and an authority after a leading "//", and keeps the rest
 * as the still-encoded path. fileURLWithPath() and URLByAppendingPathComponent() set the parts
 * directly and call rebuildText(), so a built URL's text is derived from its parts, while a parsed
 * URL keeps its text exactly as given.
 */
#include "Platform/ns/URL.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace ns {
namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Callers check isHex() first; for example 'B' lowers to 'b' and gives 'b' - 'a' + 10 = 11.
int hexValue(char c) {
    return c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// Printable ASCII that RFC 3986 allows somewhere in a URL, with well-formed escapes.
bool hasOnlyURLCharacters(std::string_view text) {
    static constexpr std::string_view kExcluded = "<>\"{}|\\^`";
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F ||
            kExcluded.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
        // A '%' needs two hex digits after it: "%41" at the end passes (i + 2 = 2 < 3), while "%4"
        // at the end or "%G1" rejects the whole string.
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    // The scheme must begin with a letter: "svn+ssh" passes, "1http" fails.
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return false;
    }
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string lowerCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Characters a path segment holds unescaped, plus '/' as the separator.
bool isPathCharacter(unsigned char c) {
    return std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
                                  std::string_view::npos;
}

std::string percentEncodePath(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isPathCharacter(c)) {
            out += ch;
        } else {
            // Each byte outside the path set becomes one escape, so a space gives "%20" and each
            // byte of a multi-byte UTF-8 character gets its own escape.
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0xF];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' with two hex digits after it is decoded; any other '%' is copied as is. "%2F"
        // turns into '/', so path() may show separators that percentEncodedPath() keeps escaped.
        if (text[i] == '%' && i + 2 < text.size() + 0 && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits "[userinfo@]host[:port]"; false when the port or an IPv6 literal is malformed.
bool parseAuthority(std::string_view authority, std::string& userInfo, std::string& host,
                    bool& ipv6, std::optional<int>& port) {
    // The last '@' ends the userinfo, so "a@b@host" gives userinfo "a@b".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        userInfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // The brackets are dropped from the host: "[::1]:8080" gives host "::1" and port text
        // "8080"; anything after ']' other than ":port" fails.
        host = std::string(authority.substr(1, close - 1));
        ipv6 = true;
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                return false;
            }
            portText = rest.substr(1);
        }
    } else {
        auto colon = authority.find(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (portText.empty()) {
        return true;  // "host:" names no port, as RFC 3986 allows
    }
    // At most five digits reach stoi, so it cannot overflow or see a sign; "99999" passes this
    // check but fails the 65535 limit below.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return false;
    }
    int value = std::stoi(std::string(portText));
    if (value > 65535) {
        return false;
    }
    port = value;
    return true;
}

}  // namespace

std::optional<URL> URL::withString(std::string_view text) {
    if (text.empty() || !hasOnlyURLCharacters(text)) {
        return std::nullopt;
    }
    // The first colon ends the scheme, so "mailto:a@b" has scheme "mailto".
    auto colon = text.find(':');
    if (colon == std::string_view::npos || !isValidScheme(text.substr(0, colon))) {
        return std::nullopt;
    }
    URL url;
    url.text_ = std::string(text);
    url.scheme_ = lowerCased(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.hasFragment_ = true;
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.hasQuery_ = true;
        url.query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        url.hasAuthority_ = true;
        if (!parseAuthority(rest.substr(0, slash), url.userInfo_, url.host_, url.ipv6Host_,
                            url.port_)) {
            return std::nullopt;
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    url.path_ = std::string(rest);
    // "http:/x" has no authority and so no host, and is refused.
    if ((url.scheme_ == "http" || url.scheme_ == "https") && url.host_.empty()) {
        return std::nullopt;
    }
    return url;
}

URL URL::fileURLWithPath(const std::string& path, bool isDirectory) {
    std::error_code ec;
    // An empty path stands for the current directory; if absolute() fails, the path is kept as
    // given.
    std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, ec);
    std::string text = ec ? path : absolute.lexically_normal().string();
    if (isDirectory && !text.ends_with('/')) {
        text += '/';
    }
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    url.path_ = percentEncodePath(text);
    url.rebuildText();
    return url;
}

std::string URL::path() const {
    return percentDecode(path_);
}

URL URL::URLByAppendingPathComponent(const std::string& component) const {
    URL url = *this;
    if (!url.path_.ends_with('/')) {
        url.path_ += '/';
    }
    std::string_view addition = component;
    // Leading slashes are stripped so that no "//" forms: path "/a" plus "/b c" gives "/a/b%20c".
    while (addition.starts_with('/')) {
        addition.remove_prefix(1);
    }
    url.path_ += percentEncodePath(addition);
    url.rebuildText();
    return url;
}

// The parts are written in URL order; an empty userinfo drops the '@', and an IPv6 host regains
// its brackets.
void URL::rebuildText() {
    text_ = scheme_ + ":";
    if (hasAuthority_) {
        text_ += "//";
        if (!userInfo_.empty()) {
            text_ += userInfo_ + "@";
        }
        text_ += ipv6Host_ ? "[" + host_ + "]" : host_;
        if (port_) {
            text_ += ":" + std::to_string(*port_);
        }
    }
    text_ += path_;
    if (hasQuery_) {
        text_ += "?" + query_;
    }
    if (hasFragment_) {
        text_ += "#" + fragment_;
    }
}

}  // namespace ns
