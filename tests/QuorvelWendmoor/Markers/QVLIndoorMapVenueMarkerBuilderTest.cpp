/*
 * Tests how the venue marker builder turns venues and their locations into indoor map markers. It
 * checks that the mode picks a facility or a shop wrapper, that markers are grouped by level, and
 * what a marker carries from its venue and location. It also covers host-supplied marker classes
 * and what happens when the platform controller class is absent. The fixture's sample building
 * supplies venues by name and the controller whose optional members a test can switch off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Behaviour.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickFacilityWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapVenueMarkerBuilder.h"
#include "VenueMarkerTestSupport.h"

namespace {

using venue_marker_testing::handMadeLocation;
using venue_marker_testing::HandMadeModel;
using venue_marker_testing::SampleBuildingTest;

// Each helper checks the marker's runtime class with a dynamic cast, so a null marker answers
// false to both.
bool isFacilityMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    return std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickFacilityWrapper>(marker) != nullptr;
}
bool isShopMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    return std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickVenueWrapper>(marker) != nullptr;
}

// A host's own shop marker class.
class HostShopMarker : public QVLIndoorMapMarkerTarnwickVenueWrapper {};

// Adds a fixed two-venue input to the sample building fixture so that mode tests can index the
// resulting markers.
class QVLIndoorMapVenueMarkerBuilderTest : public SampleBuildingTest {
  protected:
    // A shop and a facility, each with one location on level 0.
    std::vector<TWGenericModelSQLitePtr> shopAndFacility() {
        // The order matters: the tests read index 0 as the shop's marker and index 1 as the
        // facility's marker.
        return {venueNamed("Juniper Books"), venueNamed("Information")};
    }
};

TEST_F(QVLIndoorMapVenueMarkerBuilderTest, ModeChoosesTheMarkerKind) {
    struct Case {
        QVLVenueMarkerMode mode;
        bool shopGetsFacility;
        bool facilityGetsFacility;
    };
    // The values 7 and -1 are not named modes; the expectations show they fall back to deciding by
    // venue type, like the by-type mode.
    const Case cases[] = {
        {QVLVenueMarkerModeShop, false, false},
        {QVLVenueMarkerModeByVenueType, false, true},
        {QVLVenueMarkerModeFacility, true, true},
        {7, false, true},  // any other value decides by the venue type
        {-1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto groups =
            QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(shopAndFacility(), c.mode);
        // Both venues stand only on level 0, so every mode yields exactly one group of two
        // markers.
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].second.size(), 2u);
        EXPECT_EQ(isFacilityMarker(groups[0].second[0]), c.shopGetsFacility);
        EXPECT_EQ(isFacilityMarker(groups[0].second[1]), c.facilityGetsFacility);
        // Whenever the shop does not get a facility marker, it must still get a venue wrapper
        // rather than some other class.
        EXPECT_TRUE(isShopMarker(groups[0].second[0]) || c.shopGetsFacility);
    }
    // The boolean variants replace the mode: true gives the facility venue a facility wrapper, and
    // false gives even "Information" a shop wrapper.
    auto byFlag = QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenuesUseFacilityWrappers(
        shopAndFacility(), true);
    EXPECT_TRUE(isFacilityMarker(byFlag.at(0).second.at(1)));
    auto single = QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenueUseFacilityWrappers(
        venueNamed("Information"), venueNamed("Information")->venueLocations()[0], false);
    EXPECT_TRUE(isShopMarker(single));
}

TEST_F(QVLIndoorMapVenueMarkerBuilderTest, MarkersAreGroupedByLevelInVenueOrder) {
    auto venue = std::make_shared<HandMadeModel>();
    venue->name = "Kiosk";
    venue->locations = {handMadeLocation(0, 1, 1), handMadeLocation(2, 2, 2),
                        handMadeLocation(0, 3, 3)};
    auto halden = venueNamed("Halden Department Store");  // on levels 0 and 1
    // The null venue in the middle is skipped without producing a marker or a group.
    auto groups = QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues({venue, nullptr, halden},
                                                                        QVLVenueMarkerModeShop);
    std::vector<std::string> keys;
    std::vector<std::size_t> counts;
    for (const auto& [key, markers] : groups) {
        keys.push_back(key);
        counts.push_back(markers.size());
    }
    // Groups appear in the order their levels are first met: Kiosk's 0 and 2, then Halden's 1.
    // Level 0 holds Kiosk's two locations plus Halden's, giving 3.
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "2", "1"}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 1, 1}));
    // Within a group, markers keep venue order and then location order, so latitude 1 precedes 3,
    // followed by Halden.
    EXPECT_EQ(groups[0].second[0]->markerPosition().latitude, 1);
    EXPECT_EQ(groups[0].second[1]->markerPosition().latitude, 3);
    EXPECT_EQ(groups[0].second[2]->description(), "Halden Department Store");
}

TEST_F(QVLIndoorMapVenueMarkerBuilderTest, MarkerCarriesTheVenueAndItsLocation) {
    auto venue = venueNamed("Juniper Books");
    auto location = venue->venueLocations()[0];
    auto marker = QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(venue, location,
                                                                      QVLVenueMarkerModeShop);
    auto shop = std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickVenueWrapper>(marker);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->venueModel(), venue);
    EXPECT_EQ(shop->venueLocationModel(), location);
    // The expected position is derived through the same dictionary conversion that the model uses
    // for the location centre.
    cl::LocationCoordinate2D centre =
        TWGenericModelSQLite::coordinateFromDictionary(location->venueLocationCenter());
    EXPECT_EQ(marker->markerPosition().latitude, centre.latitude);
    EXPECT_EQ(marker->markerPosition().longitude, centre.longitude);
    EXPECT_EQ(marker->markerLevelNumber(), location->venueLocationLevelNumber());
    EXPECT_EQ(marker->markerText(), "Juniper Books");
    auto payload = std::any_cast<TWGenericModelSQLitePtr>(marker->userInfo());
    EXPECT_EQ(payload, location);
    // The marker priority is taken from the location's polygon area when that area is present.
    EXPECT_EQ(marker->markerPriority(), location->venueLocationPolygonArea().value());

    // Without the polygon area, or with one that is no number, the priority stays 0.
    controller()->behaviour().setEnabled(tarnwick::OptionalMember::VenueLocationPolygonArea, false);
    EXPECT_EQ(
        QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(venue, location, 0)->markerPriority(),
        0.0);
    auto odd = handMadeLocation(0, 1, 1);
    odd->area = NAN;
    EXPECT_EQ(QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(venue, odd, 0)->markerPriority(),
              0.0);
}

TEST_F(QVLIndoorMapVenueMarkerBuilderTest, HostClassesAreUsed) {
    // The factory is called once per shop marker, so each marker is a fresh HostShopMarker.
    QVLVenueMarkerClass hostShop = [] { return std::make_shared<HostShopMarker>(); };
    auto groups = QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(
        shopAndFacility(), QVLVenueMarkerModeByVenueType, hostShop,
        QVLIndoorMapVenueMarkerBuilder::facilityWrapperClass());
    auto host = std::dynamic_pointer_cast<HostShopMarker>(groups.at(0).second.at(0));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->venueModel(), venueNamed("Juniper Books"));
    EXPECT_TRUE(isFacilityMarker(groups.at(0).second.at(1)));
    // A class that makes no marker gives none.
    EXPECT_TRUE(QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues(
                    shopAndFacility(), QVLVenueMarkerModeShop, nullptr, nullptr)
                    .empty());
}

TEST_F(QVLIndoorMapVenueMarkerBuilderTest, WithoutThePlatformThereAreOnlyBareMarkers) {
    auto venue = venueNamed("Juniper Books");
    auto location = venue->venueLocations()[0];
    // For the lifetime of this guard, the controller class is missing from the registry, and the
    // builder falls back to bare markers.
    rt::ClassRegistry::ScopedRemoval absent(TarnwickSDKController::kClassName);
    EXPECT_TRUE(QVLIndoorMapVenueMarkerBuilder::venueMarkersForVenues({venue}, 1).empty());
    // The facility class only by mode: the venue type is not read.
    auto marker = QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(
        venueNamed("Information"), location, QVLVenueMarkerModeByVenueType);
    auto shop = std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickVenueWrapper>(marker);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->venueModel(), nullptr);
    EXPECT_EQ(marker->markerText(), std::nullopt);
    EXPECT_FALSE(marker->userInfo().has_value());
    // The numeric mode 2 still selects a facility wrapper without the platform.
    EXPECT_TRUE(
        isFacilityMarker(QVLIndoorMapVenueMarkerBuilder::venueMarkerForVenue(venue, location, 2)));
}

}  // namespace
