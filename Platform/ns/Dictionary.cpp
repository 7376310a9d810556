/*
 * Keeps entries in a vector that is searched linearly, so walking it follows insertion order and
 * each lookup costs one string comparison per entry. Both set and remove act on the one entry
 * equal to the key, and set never creates a second one.
 */
#include "Platform/ns/Dictionary.h"

#include <algorithm>
#include <cstdint>

namespace ns {
namespace {

// std::any_cast to a pointer matches only the exact stored type, so each instantiation recognises
// one type and leaves `out` untouched otherwise.
template <class T>
bool readNumber(const std::any& value, double& out) {
    if (const T* number = std::any_cast<T>(&value)) {
        out = static_cast<double>(*number);
        return true;
    }
    return false;
}

}  // namespace

// Because each entry goes through set, a key repeated in the list keeps its first place and takes
// its last value: {{"a",1},{"b",2},{"a",3}} walks as a=3, b=2.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& entry : entries) {
        set(entry.first, entry.second);
    }
}

void Dictionary::set(std::string_view key, std::any value) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.first == key; });
    if (it != entries_.end()) {
        it->second = std::move(value);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
}

bool Dictionary::remove(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.first == key; });
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

const std::any* Dictionary::find(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::optional<double> Dictionary::numberValue(std::string_view key) const {
    const std::any* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    double out = 0;
    // At most one cast can succeed, as the stored type is exactly one of these; a stored bool true
    // comes out as 1.0.
    if (readNumber<double>(*value, out) || readNumber<float>(*value, out) ||
        readNumber<int>(*value, out) || readNumber<long>(*value, out) ||
        readNumber<long long>(*value, out) || readNumber<unsigned>(*value, out) ||
        readNumber<unsigned long>(*value, out) || readNumber<unsigned long long>(*value, out) ||
        readNumber<bool>(*value, out)) {
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> Dictionary::stringValue(std::string_view key) const {
    const std::any* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* text = std::any_cast<std::string>(value)) {
        return *text;
    }
    // A string literal put into std::any decays to const char*, so set("k", "abc") lands here; a
    // null pointer answers nullopt.
    if (const auto* text = std::any_cast<const char*>(value)) {
        return *text ? std::optional<std::string>(*text) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) {
        out.push_back(entry.first);
    }
    return out;
}

}  // namespace ns
