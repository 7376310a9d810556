/*
 * Wraps one model of the venue data: a type, a uid, a JSON object of properties, links, and the
 * shared Behaviour. Each accessor reads one property under a fixed key through text, number or
 * integer. These return an empty string, 0.0 or 0 when the key is missing or holds the wrong kind
 * of value. The registered class publishes the model type names under TWGenericModelSQLite. Only
 * the polygon area is optional: it answers depending on the model's type, the property being
 * present, and the behaviour's switch.
 */
#include "Outside/TarnwickSDK/GenericModel.h"

#include <utility>

#include "Platform/rt/ClassRegistry.h"

namespace tarnwick {
namespace {

// The published class "TWGenericModelSQLite": its class members name the model types.
class GenericModelClass final : public TWGenericModelSQLite::ClassMethods {
  public:
    std::string className() const override { return TWGenericModelSQLite::kClassName; }
    std::string modelTypeLevel() const override { return GenericModel::kTypeLevel; }
    std::string modelTypeVenueLocation() const override { return GenericModel::kTypeVenueLocation; }
    std::string modelTypeNavigationPoint() const override {
        return GenericModel::kTypeNavigationPoint;
    }
    std::string modelTypeLevelPlan() const override { return GenericModel::kTypeLevelPlan; }
    std::string modelTypeVenue() const override { return GenericModel::kTypeVenue; }
    std::string modelTypeVenueCategory() const override { return GenericModel::kTypeVenueCategory; }
};

// Registered at static initialisation, like the controller's class.
const rt::ClassRegistrar registrar{TWGenericModelSQLite::kClassName,
                                   std::make_shared<GenericModelClass>()};

}  // namespace

GenericModel::GenericModel(std::string type, std::string uid, nlohmann::json properties,
                           Links links, std::shared_ptr<const Behaviour> behaviour)
    : type_(std::move(type)),
      uid_(std::move(uid)),
      properties_(std::move(properties)),
      links_(std::move(links)),
      behaviour_(std::move(behaviour)) {}

std::string GenericModel::text(const char* key) const {
    auto it = properties_.find(key);
    // Only JSON strings count: e.g. {"levelName": 3} gives an empty string, not "3".
    return it != properties_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double GenericModel::number(const char* key) const {
    auto it = properties_.find(key);
    // Integer and floating values are both accepted; a string such as "1.5" gives 0.0.
    return it != properties_.end() && it->is_number() ? it->get<double>() : 0.0;
}

int64_t GenericModel::integer(const char* key) const {
    auto it = properties_.find(key);
    // Only JSON integers count: 2.0 or "2" give 0, so a level number written as a float reads as
    // level 0.
    return it != properties_.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

int64_t GenericModel::levelNumber() const {
    return integer("levelNumber");
}

std::string GenericModel::levelName() const {
    return text("levelName");
}

double GenericModel::levelPlanSouthWestLatitude() const {
    return number("levelPlanSouthWestLatitude");
}

double GenericModel::levelPlanSouthWestLongitude() const {
    return number("levelPlanSouthWestLongitude");
}

double GenericModel::levelPlanNorthEastLatitude() const {
    return number("levelPlanNorthEastLatitude");
}

double GenericModel::levelPlanNorthEastLongitude() const {
    return number("levelPlanNorthEastLongitude");
}

double GenericModel::levelPlanRotationInDegrees() const {
    return number("levelPlanRotationInDegrees");
}

std::string GenericModel::levelPlanRelativeImageUrl() const {
    return text("levelPlanRelativeImageUrl");
}

std::string GenericModel::levelPlanRelativeTilesUrl() const {
    return text("levelPlanRelativeTilesUrl");
}

std::string GenericModel::venueName() const {
    return text("venueName");
}

std::string GenericModel::venueType() const {
    return text("venueType");
}

std::string GenericModel::venueRelativeLogoUrl() const {
    return text("venueRelativeLogoUrl");
}

std::string GenericModel::venueRelativeImageUrl() const {
    return text("venueRelativeImageUrl");
}

std::string GenericModel::venueCategoryName() const {
    return text("venueCategoryName");
}

std::string GenericModel::venueCategoryRelativeLogoUrl() const {
    return text("venueCategoryRelativeLogoUrl");
}

nlohmann::json GenericModel::venueLocationCenter() const {
    auto it = properties_.find("venueLocationCenter");
    // Returns the stored value whatever its kind; the empty object is returned only when the key
    // is absent.
    return it != properties_.end() ? *it : nlohmann::json::object();
}

int64_t GenericModel::venueLocationLevelNumber() const {
    return integer("venueLocationLevelNumber");
}

bool GenericModel::respondsToVenueLocationPolygonArea() const {
    // All three must hold: a venue-location model, the key present (even if its value is not a
    // number), and the switch on. With no behaviour, the switch counts as on.
    return type_ == kTypeVenueLocation && properties_.contains("venueLocationPolygonArea") &&
           (!behaviour_ || behaviour_->isEnabled(OptionalMember::VenueLocationPolygonArea));
}

std::optional<double> GenericModel::venueLocationPolygonArea() const {
    if (!respondsToVenueLocationPolygonArea()) {
        return std::nullopt;
    }
    // A value that is present but not a number gives 0.0, not nullopt.
    return number("venueLocationPolygonArea");
}

std::vector<nlohmann::json> GenericModel::venueLocationTypedGeoPoints() const {
    auto it = properties_.find("venueLocationTypedGeoPoints");
    // A missing key or a value that is not an array gives an empty list. Array elements are copied
    // as they are, unchecked.
    if (it == properties_.end() || !it->is_array()) {
        return {};
    }
    return std::vector<nlohmann::json>(it->begin(), it->end());
}

}  // namespace tarnwick
