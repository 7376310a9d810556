#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/rt/Class.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

// Root scope id that stands for the platform's current root scope.
inline constexpr int64_t kTWSDKModelStoreUseCurrentRootScopeId = -1;

// The outside platform's model store; it only has class members.
class TWSDKModelStore {
  public:
    static constexpr char kClassName[] = "TWSDKModelStore";

    class ClassMethods : public rt::Class {
      public:
        // The models of a type (a TWGenericModelSQLite model type) in the store's order.
        // `filters` is null for all models, or an object whose every entry must equal
        // the model's property of that name. Another root scope than the current one
        // holds no models here.
        virtual std::vector<TWGenericModelSQLitePtr> modelsForType(const std::string& modelType,
                                                                   const nlohmann::json& filters,
                                                                   int64_t rootScopeId) const = 0;
    };

    // The published class, or null while the platform is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // modelsForType of the published class; no models while the platform is absent.
    static std::vector<TWGenericModelSQLitePtr> modelsForType(const std::string& modelType,
                                                              const nlohmann::json& filters,
                                                              int64_t rootScopeId) {
        auto cls = publishedClass();
        return cls ? cls->modelsForType(modelType, filters, rootScopeId)
                   : std::vector<TWGenericModelSQLitePtr>{};
    }
};
