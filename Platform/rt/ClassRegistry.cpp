/*
 * Keeps published classes in one process-wide list of name and class pairs behind a mutex, which
 * each static call holds for its whole lookup or change. Registering an existing name replaces its
 * class in place, so names stay unique and keep their first position. ScopedRemoval and
 * ClassRegistrar build on these calls: the first hides a class and restores it, the second
 * registers from a static initialiser.
 */
#include "Platform/rt/ClassRegistry.h"

#include <algorithm>
#include <utility>

namespace rt {
namespace {

struct Registry {
    std::mutex mutex;
    // Insertion-ordered so registeredNames() is deterministic.
    std::vector<std::pair<std::string, std::shared_ptr<Class>>> entries;

    // Linear search by exact, case-sensitive name.
    auto find(std::string_view name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const auto& e) { return e.first == name; });
    }
};

// Constructed on first use so registrars in other libraries' static initialisers
// never see an unconstructed registry.
Registry& registry() {
    // The registry is never deleted, so calls made from other objects' static destructors still
    // reach a live registry.
    static Registry* instance = new Registry();
    return *instance;
}

}  // namespace

void ClassRegistry::registerClass(const std::string& name, std::shared_ptr<Class> cls) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(name);
    if (it != r.entries.end()) {
        it->second = std::move(cls);
    } else {
        r.entries.emplace_back(name, std::move(cls));
    }
}

bool ClassRegistry::unregisterClass(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(name);
    if (it == r.entries.end()) {
        return false;
    }
    r.entries.erase(it);
    return true;
}

std::shared_ptr<Class> ClassRegistry::lookup(std::string_view name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.find(name);
    return it == r.entries.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::registeredNames() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    for (const auto& e : r.entries) {
        names.push_back(e.first);
    }
    return names;
}

ClassRegistry::ScopedRemoval::ScopedRemoval(std::string name)
    : name_(std::move(name)), removed_(lookup(name_)) {
    unregisterClass(name_);
}

ClassRegistry::ScopedRemoval::~ScopedRemoval() {
    if (removed_) {
        // Re-registering puts the class at the end of the list, so the order of registeredNames()
        // can change.
        registerClass(name_, removed_);
    }
}

ClassRegistrar::ClassRegistrar(const std::string& name, std::shared_ptr<Class> cls) {
    ClassRegistry::registerClass(name, std::move(cls));
}

}  // namespace rt
