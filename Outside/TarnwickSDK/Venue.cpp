/*
 * Builds the model store of a loaded venue once, at construction: level plans and levels,
 * categories, venues with their locations, then navigation points, each added under its type name.
 * The store is a list of (type, models) pairs that keeps the order in which types and models first
 * appear, and models() hands out copies of it. Level-plan models built for levelPlanModels() are
 * kept apart. tilesUrlPattern maps a plan's tile or picture path back to its level's tile URL
 * template.
 */
#include "Outside/TarnwickSDK/Venue.h"

#include <algorithm>

#include "Outside/TarnwickSDK/GenericModel.h"
#include "Outside/TarnwickSDK/LevelPlanModel.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// A coordinate as a JSON object under the kQVLLatitude and kQVLLongitude keys, used for location
// centres, typed points and polygon corners.
json coordinateDictionary(cl::LocationCoordinate2D c) {
    return json{{kQVLLatitude, c.latitude}, {kQVLLongitude, c.longitude}};
}

}  // namespace

Venue::Venue(VenueData data, const std::filesystem::path& folder,
             std::shared_ptr<const Behaviour> behaviour, std::weak_ptr<Controller> controller)
    : data_(std::move(data)), folder_(folder), graph_(data_) {
    buildModels(behaviour, controller);
}

void Venue::add(const std::string& type, TWGenericModelSQLitePtr model) {
    // Linear search over the type names; a new type opens a bucket at the end, so buckets stay in
    // first-added order, and models are never checked for duplicates.
    auto it = std::find_if(modelsByType_.begin(), modelsByType_.end(),
                           [&](const auto& entry) { return entry.first == type; });
    if (it == modelsByType_.end()) {
        modelsByType_.emplace_back(type, std::vector<TWGenericModelSQLitePtr>{});
        it = std::prev(modelsByType_.end());
    }
    it->second.push_back(std::move(model));
}

void Venue::buildModels(const std::shared_ptr<const Behaviour>& behaviour,
                        const std::weak_ptr<Controller>& controller) {
    // Categories are built before venues because buildVenues links the category models returned
    // here.
    buildLevels(behaviour, controller);
    auto categories = buildCategories(behaviour);
    buildVenues(categories, behaviour);
    buildNavigationPoints(behaviour);
}

void Venue::buildLevels(const std::shared_ptr<const Behaviour>& behaviour,
                        const std::weak_ptr<Controller>& controller) {
    for (const auto& level : data_.levels) {
        const auto& plan = level.plan;
        auto planModel = std::make_shared<GenericModel>(
            GenericModel::kTypeLevelPlan, level.uid + "/plan",
            json{{"levelNumber", level.number},
                 {"levelPlanSouthWestLatitude", plan.southWest.latitude},
                 {"levelPlanSouthWestLongitude", plan.southWest.longitude},
                 {"levelPlanNorthEastLatitude", plan.northEast.latitude},
                 {"levelPlanNorthEastLongitude", plan.northEast.longitude},
                 {"levelPlanRotationInDegrees", plan.rotationInDegrees},
                 {"levelPlanRelativeImageUrl", plan.imagePath},
                 {"levelPlanRelativeTilesUrl", plan.tilesPath}},
            GenericModel::Links{}, behaviour);
        // The plan model is stored and also linked as the first link of the level model, so both
        // share one instance.
        add(GenericModel::kTypeLevelPlan, planModel);
        add(GenericModel::kTypeLevel,
            std::make_shared<GenericModel>(
                GenericModel::kTypeLevel, level.uid,
                json{{"levelNumber", level.number}, {"levelName", level.name}},
                GenericModel::Links{planModel, {}, {}}, behaviour));
        // A separate level-plan model per level, holding the controller's weak pointer, kept only
        // in levelPlans_ and not in the typed store.
        LevelPlanModel::Values values{
            level.number,           level.name,     plan.southWest, plan.northEast,
            plan.rotationInDegrees, plan.imagePath, plan.tilesPath};
        levelPlans_.push_back(std::make_shared<LevelPlanModel>(std::move(values), controller));
    }
}

// Returns uid and model pairs so venues link the same category instances that went into the store.
Venue::CategoryModels Venue::buildCategories(const std::shared_ptr<const Behaviour>& behaviour) {
    CategoryModels categories;
    for (const auto& category : data_.categories) {
        auto model = std::make_shared<GenericModel>(
            GenericModel::kTypeVenueCategory, category.uid,
            json{{"venueCategoryName", category.name},
                 {"venueCategoryRelativeLogoUrl", category.logoPath}},
            GenericModel::Links{}, behaviour);
        categories.emplace_back(category.uid, model);
        add(GenericModel::kTypeVenueCategory, model);
    }
    return categories;
}

TWGenericModelSQLitePtr Venue::buildLocation(const VenueRecord& venue,
                                             const VenueLocationData& location,
                                             const std::shared_ptr<const Behaviour>& behaviour) {
    json points = json::array();
    for (const auto& point : location.points) {
        points.push_back(json{{"geoPoint", coordinateDictionary(point.coordinate)},
                              {"pointCategory", point.category}});
    }
    json properties{{"venueName", venue.name},
                    {"venueType", venue.type},
                    {"venueLocationLevelNumber", location.level},
                    {"venueLocationCenter", coordinateDictionary(location.center)},
                    {"venueLocationTypedGeoPoints", points}};
    // Polygon and area are written only together; the parser sets polygonArea exactly when a
    // polygon was read.
    if (location.polygonArea) {
        json polygon = json::array();
        for (const auto& corner : location.polygon) {
            polygon.push_back(coordinateDictionary(corner));
        }
        properties["venueLocationPolygon"] = polygon;
        properties["venueLocationPolygonArea"] = *location.polygonArea;
    }
    return std::make_shared<GenericModel>(GenericModel::kTypeVenueLocation, location.uid,
                                          std::move(properties), GenericModel::Links{}, behaviour);
}

void Venue::buildVenues(const CategoryModels& categories,
                        const std::shared_ptr<const Behaviour>& behaviour) {
    for (const auto& venue : data_.venues) {
        std::vector<TWGenericModelSQLitePtr> locations;
        // Each location model goes into the store and is also linked from its venue.
        for (const auto& location : venue.locations) {
            locations.push_back(buildLocation(venue, location, behaviour));
            add(GenericModel::kTypeVenueLocation, locations.back());
        }
        std::vector<TWGenericModelSQLitePtr> venueCategories;
        for (const auto& uid : venue.categoryUids) {
            // A uid with no matching category is skipped; the parser already rejects such uids.
            auto it = std::find_if(categories.begin(), categories.end(),
                                   [&](const auto& c) { return c.first == uid; });
            if (it != categories.end()) {
                venueCategories.push_back(it->second);
            }
        }
        add(GenericModel::kTypeVenue,
            std::make_shared<GenericModel>(
                GenericModel::kTypeVenue, venue.uid,
                json{{"venueName", venue.name},
                     {"venueType", venue.type},
                     {"venueRelativeLogoUrl", venue.logoPath},
                     {"venueRelativeImageUrl", venue.imagePath}},
                GenericModel::Links{nullptr, std::move(locations), std::move(venueCategories)},
                behaviour));
    }
}

void Venue::buildNavigationPoints(const std::shared_ptr<const Behaviour>& behaviour) {
    for (const auto& node : data_.nodes) {
        add(GenericModel::kTypeNavigationPoint,
            std::make_shared<GenericModel>(GenericModel::kTypeNavigationPoint, node.id,
                                           json{{"levelNumber", node.level},
                                                {"latitude", node.coordinate.latitude},
                                                {"longitude", node.coordinate.longitude}},
                                           GenericModel::Links{}, behaviour));
    }
}

// Returns a copy of the bucket, or an empty list for a type never added.
std::vector<TWGenericModelSQLitePtr> Venue::models(std::string_view type) const {
    auto it = std::find_if(modelsByType_.begin(), modelsByType_.end(),
                           [&](const auto& entry) { return entry.first == type; });
    return it == modelsByType_.end() ? std::vector<TWGenericModelSQLitePtr>{} : it->second;
}

std::optional<std::string> Venue::tilesUrlPattern(std::string_view relativeTilesUrl,
                                                  std::string_view relativeImageUrl) const {
    for (const auto& level : data_.levels) {
        const auto& plan = level.plan;
        // With a tile path the level must have that tile path; without one, the level must also
        // have no tile path and the same picture path.
        bool matches = relativeTilesUrl.empty()
                           ? plan.tilesPath.empty() && plan.imagePath == relativeImageUrl
                           : plan.tilesPath == relativeTilesUrl;
        // A matching level without a template is passed over, so a later level with the same paths
        // may still answer.
        if (!matches || plan.tilesUrlPattern.empty()) {
            continue;
        }
        // http(s) templates go out as written; any other one is resolved inside the venue folder,
        // and a failed resolve gives nullopt at once without trying further levels.
        if (plan.tilesUrlPattern.rfind("http://", 0) == 0 ||
            plan.tilesUrlPattern.rfind("https://", 0) == 0) {
            return plan.tilesUrlPattern;
        }
        auto resolved = folder_.resolve(plan.tilesUrlPattern);
        if (!resolved) {
            return std::nullopt;
        }
        return "file://" + resolved->string();
    }
    return std::nullopt;
}

}  // namespace tarnwick
