#pragma once

#include <cstdint>

namespace rt {

// A number that no other object of the process has had or will have, for caches and
// change checks that must tell objects apart where an address cannot: an object built
// at the address of one that is gone, or overwritten in place, gets a new number. So a
// copy or an assignment takes a new number too (the target is another object, or its
// content changed), a move renews both sides (the source's content is gone), and a
// number never comes back. Numbers start at 1, never 0.
class UniqueIdentifier {
  public:
    UniqueIdentifier() noexcept : value_(next()) {}
    UniqueIdentifier(const UniqueIdentifier&) noexcept : UniqueIdentifier() {}
    UniqueIdentifier(UniqueIdentifier&& source) noexcept : UniqueIdentifier() { source.renew(); }
    UniqueIdentifier& operator=(const UniqueIdentifier&) noexcept {
        renew();
        return *this;
    }
    UniqueIdentifier& operator=(UniqueIdentifier&& source) noexcept {
        renew();
        source.renew();
        return *this;
    }
    ~UniqueIdentifier() = default;

    std::uint64_t value() const { return value_; }
    // Takes a new number, for an object whose content changed.
    void renew() noexcept { value_ = next(); }

  private:
    // One counter for the process, kept in the platform library.
    static std::uint64_t next() noexcept;

    std::uint64_t value_;
};

}  // namespace rt
