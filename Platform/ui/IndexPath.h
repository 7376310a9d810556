#pragma once

#include <compare>
#include <cstdint>

namespace ui {

// A row in a section of a table.
struct IndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;

    static IndexPath forRow(std::int64_t row, std::int64_t section = 0) { return {section, row}; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace ui
