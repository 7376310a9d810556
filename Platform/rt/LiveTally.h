#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

// Live-object tallies that make leaks visible to long runs. A class derives from
// LiveCount<Itself> (an empty base: it adds no size) and every object of it, or of a class
// derived from it, counts while it lives; a class that owns a varying amount of memory
// also holds a LiveAmount<Itself> of that amount. The totals are process-wide, one per
// tag, shared by every library that uses them, and can be read at any time from any
// thread; keeping them costs one relaxed atomic add per construction and destruction.
template <class Tag>
class LiveCount {
  public:
    LiveCount() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    LiveCount(const LiveCount&) noexcept : LiveCount() {}
    LiveCount& operator=(const LiveCount&) noexcept { return *this; }
    ~LiveCount() { live_.fetch_sub(1, std::memory_order_relaxed); }

    // The objects alive now.
    static std::int64_t live() { return live_.load(std::memory_order_relaxed); }

  private:
    static inline std::atomic<std::int64_t> live_{0};
};

template <class Tag>
class LiveAmount {
  public:
    explicit LiveAmount(std::int64_t amount = 0) noexcept : amount_(amount) {
        total_.fetch_add(amount_, std::memory_order_relaxed);
    }
    LiveAmount(const LiveAmount& other) noexcept : LiveAmount(other.amount_) {}
    LiveAmount& operator=(const LiveAmount& other) noexcept {
        total_.fetch_add(other.amount_ - amount_, std::memory_order_relaxed);
        amount_ = other.amount_;
        return *this;
    }
    ~LiveAmount() { total_.fetch_sub(amount_, std::memory_order_relaxed); }

    // The sum of the amounts of the objects alive now.
    static std::int64_t live() { return total_.load(std::memory_order_relaxed); }

  private:
    std::int64_t amount_;
    static inline std::atomic<std::int64_t> total_{0};
};

}  // namespace rt
