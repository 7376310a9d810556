#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/rt/Class.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/QuorvelPositioningKeys.h"

// The venue type of facilities (toilets, information desks, ...), compared with a
// venue's venueType().
inline constexpr char kTWVenueTypeFacility[] = "facility";

// A model object of the outside platform: a level, a level plan, a venue, a venue
// category, a venue location or a navigation point. Its modelType() says which; the
// members of the other kinds answer empty values (as a dynamic model answers nil for a
// property it lacks). Models are immutable and may be read from any thread.
class TWGenericModelSQLite {
  public:
    static constexpr char kClassName[] = "TWGenericModelSQLite";

    // The class members, answered by the published class.
    class ClassMethods : public rt::Class {
      public:
        virtual std::string modelTypeLevel() const = 0;
        virtual std::string modelTypeVenueLocation() const = 0;
        virtual std::string modelTypeNavigationPoint() const = 0;
        // The remaining model types, for hosts that list venues and categories.
        virtual std::string modelTypeLevelPlan() const = 0;
        virtual std::string modelTypeVenue() const = 0;
        virtual std::string modelTypeVenueCategory() const = 0;
    };

    // The published class, or null while the platform is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    // Reads a coordinate dictionary (venueLocationCenter(), the "geoPoint" of a typed
    // point) the way the platform's callers do: a missing or non-numeric part reads as 0.
    static cl::LocationCoordinate2D coordinateFromDictionary(const nlohmann::json& dictionary) {
        auto part = [&](const char* key) {
            if (!dictionary.is_object()) {
                return 0.0;
            }
            auto it = dictionary.find(key);
            return it != dictionary.end() && it->is_number() ? it->get<double>() : 0.0;
        };
        return {part(kQVLLatitude), part(kQVLLongitude)};
    }

    virtual ~TWGenericModelSQLite() = default;

    virtual std::string modelType() const = 0;
    virtual std::string modelUID() const = 0;
    // Every stored property of the model by name (the dynamic side of the model).
    virtual nlohmann::json properties() const { return nlohmann::json::object(); }

    // Levels.
    virtual int64_t levelNumber() const { return 0; }
    virtual std::string levelName() const { return {}; }
    virtual std::shared_ptr<TWGenericModelSQLite> levelPlan() const { return nullptr; }

    // Level plans (the levelPlan() of a level).
    virtual double levelPlanSouthWestLatitude() const { return 0; }
    virtual double levelPlanSouthWestLongitude() const { return 0; }
    virtual double levelPlanNorthEastLatitude() const { return 0; }
    virtual double levelPlanNorthEastLongitude() const { return 0; }
    virtual double levelPlanRotationInDegrees() const { return 0; }
    virtual std::string levelPlanRelativeImageUrl() const { return {}; }
    virtual std::string levelPlanRelativeTilesUrl() const { return {}; }

    // Venues; a venue location answers the name and type of its venue too.
    virtual std::string venueName() const { return {}; }
    virtual std::string venueType() const { return {}; }
    virtual std::vector<std::shared_ptr<TWGenericModelSQLite>> venueLocations() const { return {}; }
    virtual std::vector<std::shared_ptr<TWGenericModelSQLite>> venueCategories() const {
        return {};
    }
    // Relative server paths; empty means none.
    virtual std::string venueRelativeLogoUrl() const { return {}; }
    virtual std::string venueRelativeImageUrl() const { return {}; }

    // Venue categories; an empty logo path means none.
    virtual std::string venueCategoryName() const { return {}; }
    virtual std::string venueCategoryRelativeLogoUrl() const { return {}; }

    // Venue locations. The centre is a dictionary of numbers under kQVLLatitude and
    // kQVLLongitude. The polygon area (square metres) is optional: callers probe it.
    // Typed geo points are dictionaries with "geoPoint" (a coordinate dictionary) and
    // "pointCategory" (a string; "entrance" marks an entrance).
    virtual nlohmann::json venueLocationCenter() const { return nlohmann::json::object(); }
    virtual int64_t venueLocationLevelNumber() const { return 0; }
    virtual bool respondsToVenueLocationPolygonArea() const { return false; }
    virtual std::optional<double> venueLocationPolygonArea() const { return std::nullopt; }
    virtual std::vector<nlohmann::json> venueLocationTypedGeoPoints() const { return {}; }
};

using TWGenericModelSQLitePtr = std::shared_ptr<TWGenericModelSQLite>;
