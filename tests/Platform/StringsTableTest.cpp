/*
 * Checks that StringsTable::parse turns strings-file text into a key/value table, reading
 * comments, escapes, quoted and bare tokens and the UTF-8 or UTF-16 byte order marks. Malformed
 * input must fail and report a line and a message fragment through StringsTable::Error, and this
 * must also hold when no Error is passed. The small utf16 helper builds the UTF-16 inputs byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ns/StringsTable.h"

using ns::StringsTable;

namespace {

// Writes the byte order mark, then splits each UTF-16 code unit into its high and low bytes, in
// the order the flag asks for. For example, unit 0x00FC becomes 0x00 0xFC big-endian and 0xFC 0x00
// little-endian. A surrogate pair is two units, so each half is written on its own.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

}  // namespace

// The input has eight entries. The entry "self" has no value and maps to its own key, and the
// unknown escape \q yields the bare letter. The expected unicode value is the UTF-8 encoding of
// the escapes, including a surrogate pair joined into one character.
TEST(StringsTable, ReadsEntriesCommentsAndEscapes) {
    auto table = StringsTable::parse(R"(
/* A block comment
   over two lines */
"routing_meters_short" = "m";   // trailing comment
"quote" = "say \"hi\"";
"escapes"="a\\b\nc\td";
"unicode" = "\u00e9\U20AC \ud83d\ude00";
"multi
line" = "value
continues";
bare_word = also.bare;
"self";
"unknown" = "\q";
)");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->stringForKey("routing_meters_short"), "m");
    EXPECT_EQ(table->stringForKey("quote"), "say \"hi\"");
    EXPECT_EQ(table->stringForKey("escapes"), "a\\b\nc\td");
    EXPECT_EQ(table->stringForKey("unicode"), "\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(table->stringForKey("multi\nline"), "value\ncontinues");
    EXPECT_EQ(table->stringForKey("bare_word"), "also.bare");
    EXPECT_EQ(table->stringForKey("self"), "self");
    EXPECT_EQ(table->stringForKey("unknown"), "q");
    EXPECT_EQ(table->size(), 8u);
}

// A key that is not present answers itself from stringForKey, while find gives null. A repeated
// key appears once in keys().
TEST(StringsTable, MissingKeyAnswersTheKeyAndDuplicatesKeepTheLastValue) {
    auto table = StringsTable::parse("\"a\" = \"1\"; \"b\" = \"2\"; \"a\" = \"3\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->stringForKey("a"), "3");
    EXPECT_EQ(table->stringForKey("routing_feet_short"), "routing_feet_short");
    EXPECT_EQ(table->find("routing_feet_short"), nullptr);
    EXPECT_EQ(table->keys(), (std::vector<std::string>{"a", "b"}));
}

// The same entry is given in three encodings, and each one must decode to the same UTF-8 value.
TEST(StringsTable, AcceptsByteOrderMarksOfUtf8AndBothUtf16Orders) {
    const std::u16string text = u"\"k\" = \"\u00fc\U0001F600\";";
    for (const std::string& bytes :
         {std::string("\xEF\xBB\xBF\"k\" = \"\xC3\xBC\xF0\x9F\x98\x80\";"), utf16(text, false),
          utf16(text, true)}) {
        StringsTable::Error error;
        auto table = StringsTable::parse(bytes, &error);
        ASSERT_TRUE(table) << error.description();
        EXPECT_EQ(table->stringForKey("k"), "\xC3\xBC\xF0\x9F\x98\x80");
    }
}

TEST(StringsTable, EmptyAndCommentOnlyInputIsAnEmptyTable) {
    for (const char* text : {"", "  \n\t", "/* nothing */ // here"}) {
        auto table = StringsTable::parse(text);
        ASSERT_TRUE(table) << text;
        EXPECT_EQ(table->size(), 0u);
    }
}

// The line is 1-based, and messagePart only has to appear somewhere inside the error message.
struct MalformedCase {
    std::string input;
    std::size_t line;
    std::string messagePart;
};

// Names the case by its expected fault, so test names stay readable and stable.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << "line " << c.line << ": " << c.messagePart;
}

class StringsTableMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(StringsTableMalformed, IsRejectedWithTheLineAndTheFault) {
    const auto& c = GetParam();
    StringsTable::Error error;
    EXPECT_FALSE(StringsTable::parse(c.input, &error));
    EXPECT_EQ(error.line, c.line) << error.description();
    EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.description();
    EXPECT_FALSE(StringsTable::parse(c.input));  // no error out-parameter: still no crash
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringsTableMalformed,
    testing::Values(MalformedCase{"\"a\" = \"b\"", 1, "';'"},
                    MalformedCase{"\"a\" \"b\";", 1, "'='"},
                    MalformedCase{"\n\"a\" = \"never closed;", 2, "unterminated string"},
                    MalformedCase{"\"a\" = \"b\"; /* open", 1, "unterminated comment"},
                    MalformedCase{"\"a\" = ;", 1, "value"},
                    MalformedCase{"\"a\" = \"\\u12G4\";", 1, "hexadecimal"},
                    MalformedCase{"\"a\" = \"\\ud800x\";", 1, "surrogate"},
                    MalformedCase{"\"a\" = \"\\udc00\";", 1, "surrogate"},
                    MalformedCase{"\"a\" = \"\xC3\x28\";", 1, "UTF-8"},
                    MalformedCase{"\"a\" = \"\xE0\x80\x80\";", 1, "UTF-8"},  // overlong
                    MalformedCase{std::string("\"a\"\0=", 5), 1, "NUL"},
                    MalformedCase{"\xFF\xFE\x61", 1, "odd"},
                    MalformedCase{std::string("\xFF\xFE\x00\xD8\x61\x00", 6), 1, "surrogate"},
                    MalformedCase{"\"a\" = \"b\";\n= \"c\";", 2, "key"},
                    MalformedCase{"\"a\" = \"b\"\n\"c\" = \"d\";", 2, "';'"}));

TEST(StringsTable, ReadFileReportsAMissingFile) {
    StringsTable::Error error;
    EXPECT_FALSE(StringsTable::readFile("/nonexistent/Localizable.strings", &error));
    EXPECT_NE(error.message.find("cannot open"), std::string::npos);
}
