#pragma once

#include <memory>
#include <string>

#include "Platform/rt/ClassRegistry.h"

// Publishes `cls` under `name` for the lifetime of the guard (or hides the name when `cls`
// is null), then puts back whatever was registered before.
class ScopedClassOverride {
  public:
    ScopedClassOverride(std::string name, std::shared_ptr<rt::Class> cls)
        : name_(std::move(name)), previous_(rt::ClassRegistry::lookup(name_)) {
        if (cls) {
            rt::ClassRegistry::registerClass(name_, std::move(cls));
        } else {
            rt::ClassRegistry::unregisterClass(name_);
        }
    }
    ~ScopedClassOverride() {
        if (previous_) {
            rt::ClassRegistry::registerClass(name_, previous_);
        } else {
            rt::ClassRegistry::unregisterClass(name_);
        }
    }
    ScopedClassOverride(const ScopedClassOverride&) = delete;
    ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

  private:
    std::string name_;
    std::shared_ptr<rt::Class> previous_;
};
