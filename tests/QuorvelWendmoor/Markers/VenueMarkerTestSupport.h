/*
 * Support for venue-marker tests: a hand-built model whose venue accessors return plain fields set
 * by the test, a helper that turns one into a venue location at a given level and coordinate, and
 * a gtest fixture built on the shared outside controller. Before each test the fixture resets the
 * controller, loads the sample building and makes picture callbacks arrive inside the requesting
 * call; after each test it resets the controller again. Its static helpers read venues from the
 * model store's current root scope, find one by name, and filter the controller's recorded
 * requests down to picture requests.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

namespace venue_marker_testing {

// A venue or venue location made by hand, for shapes the sample building lacks.
class HandMadeModel : public TWGenericModelSQLite {
  public:
    // Defaults to a venue; handMadeLocation switches it to a venue location, so one class serves
    // both shapes.
    std::string type = "venue";
    std::string uid = "hand-made";
    std::string name;
    std::string venueKind = "shop";
    std::string logo;
    std::vector<TWGenericModelSQLitePtr> categories;
    std::vector<TWGenericModelSQLitePtr> locations;
    nlohmann::json center = nlohmann::json::object();
    int64_t level = 0;
    // Left empty, respondsToVenueLocationPolygonArea answers false, so a test can model a location
    // without a polygon area.
    std::optional<double> area;

    std::string modelType() const override { return type; }
    std::string modelUID() const override { return uid; }
    std::string venueName() const override { return name; }
    std::string venueType() const override { return venueKind; }
    std::vector<TWGenericModelSQLitePtr> venueLocations() const override { return locations; }
    std::vector<TWGenericModelSQLitePtr> venueCategories() const override { return categories; }
    std::string venueRelativeLogoUrl() const override { return logo; }
    std::string venueCategoryRelativeLogoUrl() const override { return logo; }
    nlohmann::json venueLocationCenter() const override { return center; }
    int64_t venueLocationLevelNumber() const override { return level; }
    bool respondsToVenueLocationPolygonArea() const override { return area.has_value(); }
    std::optional<double> venueLocationPolygonArea() const override { return area; }
};

inline std::shared_ptr<HandMadeModel> handMadeLocation(int64_t level, double latitude,
                                                       double longitude) {
    auto location = std::make_shared<HandMadeModel>();
    location->type = "venueLocation";
    location->level = level;
    // Stored as a JSON object keyed by the latitude and longitude keys, which is exactly what
    // venueLocationCenter hands back.
    location->center = {{kQVLLatitude, latitude}, {kQVLLongitude, longitude}};
    return location;
}

// The sample building loaded into the outside platform, with pictures delivered inside
// the call unless a test scripts otherwise; the platform is reset afterwards.
class SampleBuildingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset first so requests, delivery modes or loaded venues from an earlier test do not
        // leak into this one.
        controller()->reset();
        auto result = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-loaded building.
        ASSERT_TRUE(result) << result.error;
        // Immediate delivery lets a test check a picture's arrival right after the call that asked
        // for it; a test may switch to another mode afterwards.
        setPictureDelivery(tarnwick::DeliveryMode::Immediate);
    }
    void TearDown() override { controller()->reset(); }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }
    static void setPictureDelivery(tarnwick::DeliveryMode mode) {
        controller()->behaviour().setDeliveryMode(tarnwick::Callback::Image, mode);
    }
    static std::vector<TWGenericModelSQLitePtr> venues() {
        return TWSDKModelStore::modelsForType("venue", nullptr,
                                              kTWSDKModelStoreUseCurrentRootScopeId);
    }
    // Returns the first venue with that name; when none matches it records a non-fatal failure and
    // returns null, so callers must still cope with null.
    static TWGenericModelSQLitePtr venueNamed(const std::string& name) {
        for (const auto& venue : venues()) {
            if (venue->venueName() == name) {
                return venue;
            }
        }
        ADD_FAILURE() << "no venue " << name;
        return nullptr;
    }
    // The picture requests the platform received, in order.
    static std::vector<tarnwick::Controller::RecordedRequest> pictureRequests() {
        std::vector<tarnwick::Controller::RecordedRequest> requests;
        for (const auto& request : controller()->recordedRequests()) {
            // Only picture requests are kept; other recorded operations are dropped while the
            // recorded order is preserved.
            if (request.operation == "requestImageAtRelativeServerRestPath") {
                requests.push_back(request);
            }
        }
        return requests;
    }
};

}  // namespace venue_marker_testing
