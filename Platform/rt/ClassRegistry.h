#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rt/Class.h"

namespace rt {

// Process-wide registry of published classes by run-time name. Libraries register
// their classes from static registrars when they are loaded; absent library means
// absent class. Thread-safe.
class ClassRegistry {
  public:
    // Registers (or replaces) the class published under `name`.
    static void registerClass(const std::string& name, std::shared_ptr<Class> cls);
    // Removes the class published under `name`; answers whether one was there.
    static bool unregisterClass(std::string_view name);
    static std::shared_ptr<Class> lookup(std::string_view name);
    static bool isRegistered(std::string_view name) { return lookup(name) != nullptr; }
    static std::vector<std::string> registeredNames();

    template <class T>
    static std::shared_ptr<T> lookupAs(std::string_view name) {
        return std::dynamic_pointer_cast<T>(lookup(name));
    }

    // For tests: hides a class for the lifetime of the guard, then puts it back.
    class ScopedRemoval {
      public:
        explicit ScopedRemoval(std::string name);
        ~ScopedRemoval();
        ScopedRemoval(const ScopedRemoval&) = delete;
        ScopedRemoval& operator=(const ScopedRemoval&) = delete;

      private:
        std::string name_;
        std::shared_ptr<Class> removed_;
    };
};

// Registers a class from a static object: `static rt::ClassRegistrar r{"Name", make()};`
class ClassRegistrar {
  public:
    ClassRegistrar(const std::string& name, std::shared_ptr<Class> cls);
};

}  // namespace rt
