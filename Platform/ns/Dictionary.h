#pragma once

#include <any>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns {

// A string-keyed dictionary of values of any type that keeps its keys in insertion
// order, so walking it is deterministic. Used for notification user info.
//
//   ns::Dictionary info{{"TrueNorth", 12.5}, {"location", locationPtr}};
//   std::optional<double> north = info.numberValue("TrueNorth");
//   const cl::LocationPtr* location = info.valueAs<cl::LocationPtr>("location");
class Dictionary {
  public:
    using Entry = std::pair<std::string, std::any>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    // Stores `value` under `key`; a key already present keeps its place in the order.
    void set(std::string_view key, std::any value);
    // Answers whether the key was present.
    bool remove(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The stored value, or nullptr when the key is absent.
    const std::any* find(std::string_view key) const;
    // The stored value when it holds exactly a T, else nullptr.
    template <class T>
    const T* valueAs(std::string_view key) const {
        const std::any* value = find(key);
        return value ? std::any_cast<T>(value) : nullptr;
    }
    // A number stored as double, float, any integer type or bool, as a double; nullopt
    // when absent or not a number. Senders may post a heading as int or as double.
    std::optional<double> numberValue(std::string_view key) const;
    // A string stored as std::string or const char*; nullopt otherwise.
    std::optional<std::string> stringValue(std::string_view key) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace ns
