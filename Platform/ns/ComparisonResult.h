#pragma once

#include <cstdint>

namespace ns {

// The answer of a comparator about two values: the first comes before the second
// (ascending), they are the same, or the second comes first (descending).
enum class ComparisonResult : std::int64_t {
    OrderedAscending = -1,
    OrderedSame = 0,
    OrderedDescending = 1,
};

}  // namespace ns
