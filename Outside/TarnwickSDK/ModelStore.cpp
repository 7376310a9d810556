/*
 * Publishes TWSDKModelStore. modelsForType returns the shared controller's venue models of the
 * given type that match every filter, in the venue's order. It returns nothing for another root
 * scope or when no venue is loaded.
 */
#include <memory>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace tarnwick {
namespace {

bool matchesFilters(const TWGenericModelSQLite& model, const nlohmann::json& filters) {
    // A null filter matches every model; any other non-object, such as an array, matches none.
    if (filters.is_null()) {
        return true;
    }
    if (!filters.is_object()) {
        return false;
    }
    nlohmann::json properties = model.properties();
    for (const auto& [key, value] : filters.items()) {
        // The key modelUID is compared with the model's UID, not with a property. Any other key
        // must exist among the properties and compare equal, so a null filter value does not match
        // a missing key. An empty filter object matches everything.
        bool matches = key == "modelUID" ? value == model.modelUID()
                                         : properties.contains(key) && properties[key] == value;
        if (!matches) {
            return false;
        }
    }
    return true;
}

// The published class "TWSDKModelStore": the models of the shared controller's venue.
class ModelStoreClass final : public TWSDKModelStore::ClassMethods {
  public:
    std::string className() const override { return TWSDKModelStore::kClassName; }

    std::vector<TWGenericModelSQLitePtr> modelsForType(const std::string& modelType,
                                                       const nlohmann::json& filters,
                                                       int64_t rootScopeId) const override {
        auto venue = Controller::shared()->venue();
        // Either the sentinel for the current scope or the loaded venue's own root scope id is
        // accepted.
        if (!venue || (rootScopeId != kTWSDKModelStoreUseCurrentRootScopeId &&
                       rootScopeId != venue->rootScopeId())) {
            return {};
        }
        std::vector<TWGenericModelSQLitePtr> result;
        for (const auto& model : venue->models(modelType)) {
            if (matchesFilters(*model, filters)) {
                result.push_back(model);
            }
        }
        return result;
    }
};

const rt::ClassRegistrar registrar{TWSDKModelStore::kClassName,
                                   std::make_shared<ModelStoreClass>()};

}  // namespace
}  // namespace tarnwick
