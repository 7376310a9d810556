#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ns {

// Bytes. Immutable data travels as DataPtr; nullptr stands for "no data".
using Data = std::vector<std::uint8_t>;
using DataPtr = std::shared_ptr<const Data>;

}  // namespace ns
