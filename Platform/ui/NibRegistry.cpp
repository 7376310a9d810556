/*
 * Holds name and builder pairs in a vector guarded by a mutex, and looks names up by linear scan.
 * Replacing a builder keeps the name's first position in registeredNames. instantiate copies the
 * builder under the lock, runs it after the lock is released, then drops null objects, so
 * instantiateFirst answers the first non-null view.
 */
#include "Platform/ui/NibRegistry.h"

#include <algorithm>

#include "Platform/ui/View.h"

namespace ui {

NibRegistry& NibRegistry::shared() {
    // Never destroyed: static registrars of other libraries may still use it at exit.
    static NibRegistry* registry = new NibRegistry();
    return *registry;
}

void NibRegistry::registerNib(const std::string& name, Builder builder) {
    // An empty builder is never stored, so every builder that instantiate copies can be called.
    if (!builder) {
        unregisterNib(name);
        return;
    }
    // Locked only after the empty-builder check, because unregisterNib takes the same
    // non-recursive mutex and locking it twice would deadlock.
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.name == name; });
    if (it != entries_.end()) {
        it->builder = std::move(builder);
    } else {
        entries_.push_back({name, std::move(builder)});
    }
}

bool NibRegistry::unregisterNib(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

bool NibRegistry::hasNib(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> NibRegistry::registeredNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& e : entries_) {
        names.push_back(e.name);
    }
    return names;
}

NibRegistry::TopLevelObjects NibRegistry::instantiate(std::string_view name) const {
    Builder builder;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.name == name; });
        if (it == entries_.end()) {
            return {};
        }
        builder = it->builder;
    }
    // Built outside the lock: a builder may instantiate other nibs.
    TopLevelObjects objects = builder();
    // With null objects removed, an answer of {null, v} becomes {v}.
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    return objects;
}

std::shared_ptr<View> NibRegistry::instantiateFirst(std::string_view name) const {
    auto objects = instantiate(name);
    return objects.empty() ? nullptr : objects.front();
}

// shared() creates the registry on first use, so a static registrar in any translation unit finds
// it whatever the order of static initialisation.
NibRegistrar::NibRegistrar(const std::string& name, NibRegistry::Builder builder) {
    NibRegistry::shared().registerNib(name, std::move(builder));
}

}  // namespace ui
