/*
 * Checks how URLs are parsed, built from file paths and extended with path components. It also
 * checks which texts are refused, the defaults and timeout rule of requests, and the header
 * helpers of responses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Platform/ns/URL.h"
#include "Platform/ns/URLRequest.h"
#include "Platform/ns/URLResponse.h"

using ns::URL;

// The scheme is lowercased, but absoluteString keeps the original text. path() is percent-decoded
// while the query keeps its escapes. With no port given, port() is empty, and a bare host gives an
// empty path. IPv6 brackets are stripped from the host, and an encoded slash is decoded in path()
// but kept by percentEncodedPath().
TEST(URL, SplitsHttpUrlsIntoTheirParts) {
    auto url = URL::withString("HTTPS://tiles.example.org:8443/z/1/2.png?key=a%20b#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "tiles.example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/z/1/2.png");
    EXPECT_EQ(url->query(), "key=a%20b");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->absoluteString(), "HTTPS://tiles.example.org:8443/z/1/2.png?key=a%20b#top");
    EXPECT_FALSE(url->isFileURL());

    auto plain = URL::withString("http://127.0.0.1");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->port(), std::nullopt);
    EXPECT_EQ(plain->path(), "");

    auto v6 = URL::withString("http://[::1]:80/a%2Fb");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host(), "::1");
    EXPECT_EQ(v6->port(), 80);
    EXPECT_EQ(v6->path(), "/a/b");
    EXPECT_EQ(v6->percentEncodedPath(), "/a%2Fb");
}

// A file URL has an empty host and a decoded path. fileURLWithPath escapes the space and the '#'
// so the '#' is not read as a fragment. The directory flag adds a trailing slash, and a relative
// path is resolved against the current directory.
TEST(URL, FileUrls) {
    auto url = URL::withString("file:///tmp/tiles/a%20b.mbtiles");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->host(), "");
    EXPECT_EQ(url->path(), "/tmp/tiles/a b.mbtiles");

    URL file = URL::fileURLWithPath("/tmp/side view/levels#1.json");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/side%20view/levels%231.json");
    EXPECT_EQ(file.path(), "/tmp/side view/levels#1.json");
    EXPECT_EQ(URL::fileURLWithPath("/tmp/dir", true).absoluteString(), "file:///tmp/dir/");

    URL relative = URL::fileURLWithPath("some.json");
    EXPECT_EQ(relative.path(), (std::filesystem::current_path() / "some.json").string());
}

// A component is inserted before the query, and its space is escaped while its '/' stays a
// separator. A leading slash is not doubled, and a base with an empty path still gains one.
TEST(URL, AppendingPathComponents) {
    auto base = URL::withString("http://h:8080/tiles?x=1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->URLByAppendingPathComponent("18").absoluteString(),
              "http://h:8080/tiles/18?x=1");
    EXPECT_EQ(base->URLByAppendingPathComponent("a b/c.png").absoluteString(),
              "http://h:8080/tiles/a%20b/c.png?x=1");
    auto root = URL::withString("http://h/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->URLByAppendingPathComponent("/x").absoluteString(), "http://h/x");
    EXPECT_EQ(URL::withString("http://h")->URLByAppendingPathComponent("x").absoluteString(),
              "http://h/x");
}

// Refused: empty text, no scheme, a scheme starting with a digit, no host, ports that are out of
// range or not numeric, an unclosed bracket, raw spaces, control or non-ASCII bytes, braces, '|',
// and malformed percent escapes.
TEST(URL, RejectsTextThatIsNoUrl) {
    for (const char* text :
         {"", "no scheme", "tiles/1/2.png", "://x", "1http://x", "http://", "https:///path",
          "http://h:99999/", "http://h:12ab/", "http://[::1/", "http://h/a b", "http://h/\x01",
          "http://h/\xC3\xA9", "http://h/{z}", "http://h/%zz", "http://h/%4", "http://h/a|b"}) {
        EXPECT_EQ(URL::withString(text), std::nullopt) << text;
    }
    // The length is passed explicitly so the embedded NUL reaches the parser instead of ending a C
    // string.
    EXPECT_EQ(URL::withString(std::string("http://h/\0", 10)), std::nullopt);
}

// A zero, negative, NaN or infinite time-out leaves the value at 10. Header names match without
// regard to case, so the second setValue replaces the first and keeps its value. The cache-policy
// enum value 2 is pinned.
TEST(URLRequest, DefaultsAndTimeoutSanitising) {
    ns::URLRequest request(*URL::withString("http://h/"));
    EXPECT_EQ(request.cachePolicy(), ns::URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_DOUBLE_EQ(request.timeoutInterval(), 10.0);
    EXPECT_EQ(request.httpMethod(), "GET");
    for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        request.setTimeoutInterval(bad);
        EXPECT_DOUBLE_EQ(request.timeoutInterval(), 10.0);
    }
    request.setTimeoutInterval(0.25);
    EXPECT_DOUBLE_EQ(request.timeoutInterval(), 0.25);
    request.setValue("a", "X-Test");
    request.setValue("b", "x-test");
    ASSERT_EQ(request.allHTTPHeaderFields().size(), 1u);
    EXPECT_EQ(request.allHTTPHeaderFields()[0].second, "b");
    EXPECT_EQ(static_cast<int>(ns::URLRequestCachePolicy::ReturnCacheDataElseLoad), 2);
}

// mimeType() is lowercased and drops the parameters after ';', and the header lookup ignores case.
// A 404 is not successful. A file response is not HTTP and, without Content-Length, reports -1.
TEST(URLResponse, StatusAndHeaderFields) {
    ns::URLResponse response(*URL::withString("http://h/"), 404,
                             {{"Content-Type", "Image/PNG; charset=x"}, {"Content-Length", "12"}});
    EXPECT_FALSE(response.isSuccessful());
    EXPECT_TRUE(response.isHTTP());
    EXPECT_EQ(response.mimeType(), "image/png");
    EXPECT_EQ(response.expectedContentLength(), 12);
    EXPECT_EQ(response.valueForHTTPHeaderField("content-length"), "12");
    ns::URLResponse file(*URL::withString("file:///x"), 0, {});
    EXPECT_FALSE(file.isHTTP());
    EXPECT_EQ(file.expectedContentLength(), -1);
}
