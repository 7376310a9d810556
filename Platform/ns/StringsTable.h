#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ns {

// A parsed ".strings" table: `"key" = "value";` entries.
//
// Accepted input: UTF-8 (with or without byte-order mark) or UTF-16 with a byte-order
// mark (either byte order). Entries are `key = value;` where key and value are quoted
// strings or bare words of letters, digits and `_ . $ : / -`; a lone `key;` maps the key
// to itself. `/* */` and `//` comments and white space may stand between tokens.
// Escapes in quoted strings: \" \' \\ \n \t \r \a \b \f \v, \uXXXX and \UXXXX (UTF-16
// units; a surrogate pair combines into one character), \0 (NUL); any other escaped
// character stands for itself. Strings may span lines. A key given twice keeps its
// first place and its last value.
//
// Malformed input (bad encoding, unterminated string or comment, a missing `=` or `;`,
// a bad \u escape, a lone surrogate) is rejected as a whole: parse() answers nullopt
// and describes the first fault in `error`. Nothing is ever half-read.
class StringsTable {
  public:
    struct Error {
        std::size_t line = 0;  // 1-based line of the fault in the decoded text
        std::string message;
        // "line N: message"
        std::string description() const;
    };

    static std::optional<StringsTable> parse(std::string_view bytes, Error* error = nullptr);
    static std::optional<StringsTable> readFile(const std::string& path, Error* error = nullptr);

    // The value for `key`, or the key itself when the table lacks it.
    std::string stringForKey(std::string_view key) const;
    const std::string* find(std::string_view key) const;
    std::size_t size() const { return keys_.size(); }
    // Keys in the order of their first appearance.
    const std::vector<std::string>& keys() const { return keys_; }

  private:
    void insert(std::string key, std::string value);

    std::vector<std::string> keys_;
    std::unordered_map<std::string, std::string> values_;
};

}  // namespace ns
