#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ns {

// Reads JSON text (nlohmann-json) without ever throwing: anything that is not one
// complete JSON document answers nullopt. Documents nested deeper than kMaxDepth
// arrays and objects are refused too, so hostile input cannot exhaust the stack.
class JSONSerialization {
  public:
    static constexpr std::size_t kMaxDepth = 512;

    // The deepest nesting of arrays and objects in `text`, strings left out; a linear scan
    // that needs no parse. Readers of other JSON flavours use it to apply the same cap.
    static std::size_t nestingDepth(std::string_view text);

    static std::optional<nlohmann::json> parse(std::string_view text);
    static std::optional<nlohmann::json> parse(std::span<const std::uint8_t> bytes);
    // The file's contents parsed; nullopt when it cannot be read or parsed.
    static std::optional<nlohmann::json> parseFile(const std::string& path);
};

}  // namespace ns
