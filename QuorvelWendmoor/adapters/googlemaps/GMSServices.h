#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/rt/ClassRegistry.h"

// The process-wide services of the Google Maps SDK: the host's key.
class GMSServices {
  public:
    static constexpr char kClassName[] = "GMSServices";

    class ClassMethods : public rt::Class {
      public:
        // Answers whether the key was taken.
        virtual bool provideAPIKey(const std::string& key) const = 0;
        // The key provided last, none before.
        virtual std::optional<std::string> providedAPIKey() const = 0;
    };
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }
};
