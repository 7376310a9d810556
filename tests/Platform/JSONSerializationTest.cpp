/*
 * Checks that JSONSerialization::parse turns text or a byte span into a document only when the
 * input is exactly one well-formed JSON value, and that it answers std::nullopt otherwise. It also
 * checks that parseFile answers std::nullopt for a file that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ns/JSONSerialization.h"

using ns::JSONSerialization;

TEST(JSONSerialization, ParsesDocumentsFromTextAndBytes) {
    auto object = JSONSerialization::parse(R"({"bearing": 12.5, "levels": [{"levelNumber": 1}]})");
    ASSERT_TRUE(object);
    EXPECT_DOUBLE_EQ((*object)["bearing"].get<double>(), 12.5);
    EXPECT_EQ((*object)["levels"][0]["levelNumber"].get<int>(), 1);

    std::string text = "[1, 2, 3]";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The byte overload gets the same characters as raw bytes and is expected to give the same
    // three-element array.
    auto array = JSONSerialization::parse(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->size(), 3u);
}

TEST(JSONSerialization, AnswersNulloptForAnythingButOneJsonDocument) {
    // Each rejected input covers one case: empty text, unterminated or incomplete containers, a
    // truncated literal, a second document after the first, single-quoted keys, and a number too
    // large for a double. The last two are nesting too deep. 600 levels are refused while the 500
    // below pass, so the depth limit lies between them.
    std::vector<std::string> bad = {"",
                                    "{",
                                    "{\"a\": }",
                                    "[1, 2",
                                    "nul",
                                    "{} {}",
                                    "\"\xC3\x28\"",
                                    "1e999999",
                                    "{'a': 1}",
                                    std::string(100000, '['),
                                    std::string(600, '[') + std::string(600, ']')};
    for (const auto& text : bad) {
        EXPECT_EQ(JSONSerialization::parse(text), std::nullopt) << text.substr(0, 20);
    }
    // Deep but allowed nesting, and brackets inside strings do not count.
    EXPECT_TRUE(JSONSerialization::parse(std::string(500, '[') + std::string(500, ']')));
    EXPECT_TRUE(JSONSerialization::parse("[\"" + std::string(1000, '[') + "\"]"));
}

TEST(JSONSerialization, MissingFileIsNullopt) {
    EXPECT_EQ(JSONSerialization::parseFile("/nonexistent/sideview.json"), std::nullopt);
}
