/*
 * Holds one platform model as plain values: a type string, a UID, a JSON object of properties, the
 * links to other models and a shared Behaviour. The type, UID, property and link accessors answer
 * straight from these fields. Each returns its own copy, so a caller that changes what it got
 * leaves the model as it was. No member changes a field after construction.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Outside/TarnwickSDK/Behaviour.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

namespace tarnwick {

// The platform's model object. Its properties are stored by the names of the members
// that read them ("levelNumber", "venueName", "venueLocationCenter", ...), so the model
// store's filters match on the same names; the links to other models (level plan,
// venue locations, categories) are kept beside them. Immutable once built.
class GenericModel final : public TWGenericModelSQLite {
  public:
    // The model types, as the class members answer them.
    static constexpr char kTypeLevel[] = "level";
    static constexpr char kTypeLevelPlan[] = "levelPlan";
    static constexpr char kTypeVenue[] = "venue";
    static constexpr char kTypeVenueCategory[] = "venueCategory";
    static constexpr char kTypeVenueLocation[] = "venueLocation";
    static constexpr char kTypeNavigationPoint[] = "navigationPoint";

    // Links are answered exactly as stored. An empty levelPlan pointer or an empty vector means
    // the model has no such link.
    struct Links {
        TWGenericModelSQLitePtr levelPlan;
        std::vector<TWGenericModelSQLitePtr> venueLocations;
        std::vector<TWGenericModelSQLitePtr> venueCategories;
    };

    GenericModel(std::string type, std::string uid, nlohmann::json properties, Links links,
                 std::shared_ptr<const Behaviour> behaviour);

    // Each call copies its field; properties() copies the whole JSON object, which the model
    // store's filtering pays once for each model it tests against an object of filters.
    std::string modelType() const override { return type_; }
    std::string modelUID() const override { return uid_; }
    nlohmann::json properties() const override { return properties_; }

    int64_t levelNumber() const override;
    std::string levelName() const override;
    TWGenericModelSQLitePtr levelPlan() const override { return links_.levelPlan; }

    double levelPlanSouthWestLatitude() const override;
    double levelPlanSouthWestLongitude() const override;
    double levelPlanNorthEastLatitude() const override;
    double levelPlanNorthEastLongitude() const override;
    double levelPlanRotationInDegrees() const override;
    std::string levelPlanRelativeImageUrl() const override;
    std::string levelPlanRelativeTilesUrl() const override;

    std::string venueName() const override;
    std::string venueType() const override;
    // Returns a copy of the vector; the linked models themselves are shared through their
    // pointers, not copied.
    std::vector<TWGenericModelSQLitePtr> venueLocations() const override {
        return links_.venueLocations;
    }
    std::vector<TWGenericModelSQLitePtr> venueCategories() const override {
        return links_.venueCategories;
    }
    std::string venueRelativeLogoUrl() const override;
    std::string venueRelativeImageUrl() const override;

    std::string venueCategoryName() const override;
    std::string venueCategoryRelativeLogoUrl() const override;

    nlohmann::json venueLocationCenter() const override;
    int64_t venueLocationLevelNumber() const override;
    bool respondsToVenueLocationPolygonArea() const override;
    std::optional<double> venueLocationPolygonArea() const override;
    std::vector<nlohmann::json> venueLocationTypedGeoPoints() const override;

  private:
    std::string text(const char* key) const;
    double number(const char* key) const;
    int64_t integer(const char* key) const;

    std::string type_;
    std::string uid_;
    // Keyed by the names of the accessors that read them, so these keys are the ones a model-store
    // filter must use; a filter key absent here never matches.
    nlohmann::json properties_;
    Links links_;
    // Held as a pointer to const, so the model can read the shared Behaviour but never change it.
    std::shared_ptr<const Behaviour> behaviour_;
};

}  // namespace tarnwick
