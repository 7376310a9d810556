#include "Platform/ns/UUID.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace ns {

namespace {

// One generator per process, seeded from the system's entropy source; identifiers may be
// made on any thread.
std::uint64_t nextRandomWord() {
    static std::mutex mutex;
    static std::mt19937_64 generator{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64{seed};
    }()};
    std::lock_guard lock(mutex);
    return generator();
}

}  // namespace

UUID::UUID() {
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t word = nextRandomWord();
        for (std::size_t i = 0; i < 8; ++i) {
            bytes_[half * 8 + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::UUIDString() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes_[i]);
        text.append(pair, 2);
    }
    return text;
}

std::size_t UUID::hash() const {
    // FNV-1a over the bytes: cheap, and the bytes are random already.
    std::uint64_t value = 1469598103934665603ULL;
    for (std::uint8_t byte : bytes_) {
        value ^= byte;
        value *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(value);
}

}  // namespace ns
