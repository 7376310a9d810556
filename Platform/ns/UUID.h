#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ns {

// A random (version 4) universally unique identifier. Values compare by their 128 bits.
class UUID {
  public:
    // A new random identifier.
    UUID();

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    // The canonical upper-case form "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
    std::string UUIDString() const;
    // A hash of all 128 bits; equal identifiers have equal hashes.
    std::size_t hash() const;

    friend bool operator==(const UUID&, const UUID&) = default;

  private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace ns
