/*
 * Reads a strings table, a text of `key = value;` entries with C-style comments, into a
 * StringsTable. decode turns the bytes into code points, choosing UTF-8 or UTF-16 by byte-order
 * mark, and Parser walks those code points once, handing each entry to insert in file order. Each
 * error along the way is thrown as a Fault carrying a line number, which parse catches and reports
 * through its optional Error out-parameter. insert keeps keys in first-appearance order while a
 * repeated key takes its last value.
 */
#include "Platform/ns/StringsTable.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "Platform/ns/Utf8.h"

namespace ns {
namespace {

// Thrown inside the parser only; parse() turns it into an Error value.
struct Fault {
    // 1-based; faults in unterminated strings and comments carry the line where they opened.
    std::size_t line;
    std::string message;
};

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

std::u32string decodeUtf8(std::string_view bytes) {
    std::u32string out;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        // The sequence length comes from the lead byte's high bits: 110xxxxx takes one
        // continuation byte, 1110xxxx two and 11110xxx three. A stray continuation byte, or a lead
        // of 0xF8 and above, gives -1.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // Also rejects a sequence cut off by the end of the text, whose last byte would sit at or
        // past bytes.size().
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) {
            throw Fault{line, "invalid UTF-8 byte sequence"};
        }
        // Keeps the payload bits of the lead byte. For C3 A9, 0x03 is kept from 0xC3 and 0x29 is
        // added from 0xA9: (0x03 << 6) | 0x29 = U+00E9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw Fault{line, "invalid UTF-8 byte sequence"};
            }
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, such as C0 80 decoding to 0 in two bytes, values beyond
        // U+10FFFF, and encoded surrogates.
        if (c < kMinimum[extra] || c > 0x10FFFF || isSurrogate(c)) {
            throw Fault{line, "invalid UTF-8 byte sequence"};
        }
        // A NUL is refused outright; the message points at UTF-16 without a mark, where ASCII text
        // has a zero in every other byte.
        if (c == 0) {
            throw Fault{line, "NUL byte in text (UTF-16 needs a byte-order mark)"};
        }
        if (c == '\n') {
            ++line;
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::u32string decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        throw Fault{1, "UTF-16 text with an odd number of bytes"};
    }
    std::u32string out;
    std::size_t line = 1;
    auto unitAt = [&](std::size_t i) {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unitAt(i);
        // A high surrogate takes the next unit only when one exists and is a low surrogate: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 2 < bytes.size()) {
            char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (isSurrogate(c)) {
            throw Fault{line, "unpaired UTF-16 surrogate"};
        }
        if (c == '\n') {
            ++line;
        }
        out += c;
    }
    return out;
}

// Text without a mark is read as UTF-8, and a mark is stripped before decoding, so the parser
// never sees it.
std::u32string decode(std::string_view bytes) {
    auto startsWith = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    if (startsWith("\xEF\xBB\xBF")) {
        return decodeUtf8(bytes.substr(3));
    }
    if (startsWith("\xFF\xFE")) {
        return decodeUtf16(bytes.substr(2), false);
    }
    if (startsWith("\xFE\xFF")) {
        return decodeUtf16(bytes.substr(2), true);
    }
    return decodeUtf8(bytes);
}

class Parser {
  public:
    explicit Parser(std::u32string text) : text_(std::move(text)) {}

    // Each entry is a key followed either by ';' alone, which stores the key as its own value, or
    // by '=', a value and ';'. Whitespace and comments may sit between any two tokens.
    template <class Insert>
    void parseEntries(Insert insert) {
        for (;;) {
            skipSpaceAndComments();
            if (atEnd()) {
                return;
            }
            std::string key = readToken("a key");
            skipSpaceAndComments();
            if (peek() == ';') {
                ++pos_;
                insert(key, key);
                continue;
            }
            expect('=', "'=' after the key");
            skipSpaceAndComments();
            std::string value = readToken("a value");
            skipSpaceAndComments();
            expect(';', "';' after the value");
            insert(std::move(key), std::move(value));
        }
    }

  private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Past the end this answers U'\0', which matches no character the parser looks for, so callers
    // need no bounds check on lookahead.
    char32_t peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : U'\0';
    }
    // Only take counts lines; the places that advance pos_ directly skip only characters that are
    // never newlines.
    char32_t take() {
        char32_t c = text_[pos_++];
        if (c == '\n') {
            ++line_;
        }
        return c;
    }
    [[noreturn]] void fail(const std::string& message) const { throw Fault{line_, message}; }

    void expect(char32_t c, const std::string& what) {
        if (atEnd() || peek() != c) {
            fail("expected " + what);
        }
        take();
    }

    void skipSpaceAndComments() {
        while (!atEnd()) {
            char32_t c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
                c == 0xFEFF) {
                take();
            } else if (c == '/' && peek(1) == '*') {
                std::size_t startLine = line_;
                pos_ += 2;
                while (!atEnd() && !(peek() == '*' && peek(1) == '/')) {
                    take();
                }
                if (atEnd()) {
                    // Reported at the line where the comment opened.
                    throw Fault{startLine, "unterminated comment"};
                }
                pos_ += 2;
            } else if (c == '/' && peek(1) == '/') {
                // The newline ending the comment is left for the next turn of the loop, which
                // takes it as space and counts the line.
                while (!atEnd() && peek() != '\n') {
                    take();
                }
            } else {
                return;
            }
        }
    }

    // The characters allowed in an unquoted token, so a token like a.b/c-1 needs no quotes.
    static bool isBareWordCharacter(char32_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '$' || c == ':' || c == '/' || c == '-';
    }

    std::string readToken(const std::string& what) {
        if (peek() == '"') {
            return readQuoted();
        }
        std::string word;
        while (!atEnd() && isBareWordCharacter(peek())) {
            appendUtf8(word, take());
        }
        // An empty word means the next character can start no token; the message separates the end
        // of the text from a character that needs quoting.
        if (word.empty()) {
            fail(atEnd() ? "expected " + what + " before the end of the text"
                         : "expected " + what + " (a quoted string)");
        }
        return word;
    }

    std::string readQuoted() {
        std::size_t startLine = line_;
        take();  // opening quote
        std::string out;
        for (;;) {
            if (atEnd()) {
                throw Fault{startLine, "unterminated string"};
            }
            char32_t c = take();
            if (c == '"') {
                return out;
            }
            if (c == '\\') {
                readEscape(out, startLine);
            } else {
                appendUtf8(out, c);
            }
        }
    }

    void readEscape(std::string& out, std::size_t startLine) {
        if (atEnd()) {
            throw Fault{startLine, "unterminated string"};
        }
        char32_t c = take();
        switch (c) {
            case 'n':
                out += '\n';
                return;
            case 't':
                out += '\t';
                return;
            case 'r':
                out += '\r';
                return;
            case 'a':
                out += '\a';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'v':
                out += '\v';
                return;
            case '0':
                out += '\0';
                return;
            case 'u':
            case 'U':
                appendUtf8(out, readUnicodeEscape());
                return;
            default:
                appendUtf8(out, c);
                return;
        }
    }

    char32_t readHexUnit() {
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            char32_t c = atEnd() ? U'\0' : peek();
            int digit = (c >= '0' && c <= '9')   ? int(c - '0')
                        : (c >= 'a' && c <= 'f') ? int(c - 'a' + 10)
                        : (c >= 'A' && c <= 'F') ? int(c - 'A' + 10)
                                                 : -1;
            if (digit < 0) {
                fail("\\u needs four hexadecimal digits");
            }
            take();
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        return unit;
    }

    char32_t readUnicodeEscape() {
        char32_t unit = readHexUnit();
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail("\\u escape with a lone low surrogate");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (peek() != '\\' || (peek(1) != 'u' && peek(1) != 'U')) {
                fail("\\u escape with a lone high surrogate");
            }
            pos_ += 2;
            char32_t low = readHexUnit();
            if (low < 0xDC00 || low > 0xDFFF) {
                fail("\\u escape with a lone high surrogate");
            }
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        return unit;
    }

    std::u32string text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

std::string StringsTable::Error::description() const {
    return "line " + std::to_string(line) + ": " + message;
}

// The table is returned whole or not at all, and the Error is written only on failure and only
// when a pointer is given.
std::optional<StringsTable> StringsTable::parse(std::string_view bytes, Error* error) {
    try {
        StringsTable table;
        Parser parser(decode(bytes));
        parser.parseEntries([&](std::string key, std::string value) {
            table.insert(std::move(key), std::move(value));
        });
        return table;
    } catch (const Fault& fault) {
        if (error) {
            *error = Error{fault.line, fault.message};
        }
        return std::nullopt;
    }
}

std::optional<StringsTable> StringsTable::readFile(const std::string& path, Error* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) {
            *error = Error{0, "cannot open " + path};
        }
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        if (error) {
            *error = Error{0, "cannot read " + path};
        }
        return std::nullopt;
    }
    return parse(bytes, error);
}

void StringsTable::insert(std::string key, std::string value) {
    // try_emplace moves from value only when it inserts, so on a duplicate key value is still
    // intact for the assignment below; the key keeps its first place in keys_.
    auto [it, inserted] = values_.try_emplace(key, std::move(value));
    if (inserted) {
        keys_.push_back(std::move(key));
    } else {
        it->second = std::move(value);
    }
}

std::string StringsTable::stringForKey(std::string_view key) const {
    const std::string* value = find(key);
    // A missing key answers the key itself, so an untranslated string shows its key.
    return value ? *value : std::string(key);
}

const std::string* StringsTable::find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace ns
