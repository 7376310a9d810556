/*
 * Checks how the facility marker builds its icon from the facility picture, which has a logo
 * square at the top and a tail below. The venue category's logo is requested and drawn in white
 * into the top 28-point square, and the result is kept so that later attaches only hand it over.
 * The placeholder picture stands in while a logo is pending and when the platform controller class
 * is absent, and a hand-made venue without a logo gets a fallback drawing. The tests also check
 * that a logo delivered on a worker thread is handed over only on the main thread, where the
 * cluster badge sits, and that assembling without an adapter records nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "MarkerIconTestSupport.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickFacilityWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapVenueMarkerBuilder.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"
#include "VenueMarkerTestSupport.h"
#include "support/ThreadPoolHold.h"

namespace {

using marker_icon_testing::countPixels;
using marker_icon_testing::isColour;
using marker_icon_testing::kIconWhite;
using marker_icon_testing::pixelAtPoint;
using marker_icon_testing::samePixels;
using venue_marker_testing::HandMadeModel;
using venue_marker_testing::SampleBuildingTest;

constexpr gfx::Rgba8 kFacilitySlate{69, 89, 99, 255};  // the facility picture's own colour

// Counts every icon hand-over and those made off the main thread; the counters are atomic because
// picture delivery may call in from worker threads.
class RecordingFacilityMarker : public QVLIndoorMapMarkerTarnwickFacilityWrapper {
  public:
    void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        handOvers.fetch_add(1);
        if (!dispatch::RunLoop::main().isMainThread()) {
            offMainThread.fetch_add(1);
        }
        QVLIndoorMapMarkerTarnwickFacilityWrapper::setMarkerIconWithClusterCount(marker);
    }
    std::atomic<int> handOvers{0};
    std::atomic<int> offMainThread{0};
};

class QVLIndoorMapMarkerTarnwickFacilityWrapperTest : public SampleBuildingTest {
  protected:
    // Builds a marker through the venue builder for the given class, passing the venue's first
    // location, or null when the venue is null or has no locations.
    std::shared_ptr<QVLIndoorMapMarkerTarnwickFacilityWrapper> facility(
        const TWGenericModelSQLitePtr& venue,
        const QVLVenueMarkerClass& markerClass =
            QVLIndoorMapVenueMarkerBuilder::facilityWrapperClass()) {
        auto location =
            venue && !venue->venueLocations().empty() ? venue->venueLocations()[0] : nullptr;
        return std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickFacilityWrapper>(
            QVLIndoorMapVenueMarkerBuilder::createMarkerForVenueWithClass(markerClass, venue,
                                                                          location));
    }
    static gfx::ImagePtr placeholder() {
        return QVLWendmoorAppearance::imageInWendmoorBundleWithName("facility-marker");
    }
    // Counts near-white pixels, within a tolerance of 40, in the top 28 by 28 square where the
    // logo is drawn.
    static int whitePixelsInLogoSquare(const gfx::ImagePtr& icon) {
        return countPixels(icon, {0, 0, 28, 28},
                           [](gfx::Rgba8 p) { return isColour(p, kIconWhite, 40); });
    }

    std::shared_ptr<fake::MarkerAdapter> adapter_ = std::make_shared<fake::MarkerAdapter>();
};

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, CategoryLogoIsDrawnWhiteIntoTheLogoSquare) {
    auto toilets = venueNamed("Cash machine");
    ASSERT_TRUE(toilets->venueRelativeLogoUrl().empty());  // facilities have no logo of their own
    auto marker = facility(toilets);
    EXPECT_EQ(marker->description(), "Cash machine");
    marker->setImageForMarker(adapter_);

    auto requests = pictureRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, toilets->venueCategories()[0]->venueCategoryRelativeLogoUrl());
    EXPECT_EQ(requests[0].maximumDimension, 56);  // 28 points at the picture's scale 2

    gfx::ImagePtr icon = marker->lastRenderedIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(adapter_->icon(), icon);
    EXPECT_EQ(icon->size(), (cg::Size{28, 36}));
    // The composed icon keeps the placeholder's scale, so its 28 by 36 points match the picture it
    // replaces.
    EXPECT_EQ(icon->scale(), placeholder()->scale());
    EXPECT_GT(whitePixelsInLogoSquare(icon), 40);
    // The placeholder has no white in that square, so any white in the icon comes from the drawn
    // logo.
    EXPECT_EQ(whitePixelsInLogoSquare(placeholder()), 0);
    EXPECT_TRUE(isColour(pixelAtPoint(icon, 14, 30), kFacilitySlate, 12));  // the tail stays
    // The anchor is the bottom centre of the icon, below the tail.
    EXPECT_EQ(marker->markerAnchor(), (cg::Point{0.5, 1.0}));

    // Composed once: later attaches only hand it over.
    marker->setImageForMarker(adapter_);
    EXPECT_EQ(marker->lastRenderedIcon(), icon);
    EXPECT_EQ(pictureRequests().size(), 1u);
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, PlaceholderShowsUntilTheLogoArrives) {
    // Logo requests are never answered, which leaves the marker waiting.
    setPictureDelivery(tarnwick::DeliveryMode::Never);
    auto marker = facility(venueNamed("Information"));
    marker->setImageForMarker(adapter_);
    EXPECT_TRUE(samePixels(adapter_->icon(), placeholder()));
    // The placeholder is kept meanwhile, so the logo is asked for only once.
    marker->setImageForMarker(adapter_);
    EXPECT_EQ(pictureRequests().size(), 1u);
    EXPECT_TRUE(samePixels(marker->lastRenderedIcon(), placeholder()));
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, FacilityWithoutAnyLogoShowsTheFallback) {
    auto venue = std::make_shared<HandMadeModel>();
    venue->name = "Lockers";
    venue->venueKind = kTWVenueTypeFacility;
    venue->locations = {venue_marker_testing::handMadeLocation(0, 10, 20)};
    auto marker = facility(venue);
    marker->setImageForMarker(adapter_);
    // Nothing is requested for this hand-made venue, so the fallback is drawn at once.
    EXPECT_TRUE(pictureRequests().empty());
    gfx::ImagePtr icon = marker->lastRenderedIcon();
    ASSERT_NE(icon, nullptr);
    // The shopping bag of "emptyVenueCategory", in white, on the facility picture.
    EXPECT_TRUE(isColour(pixelAtPoint(icon, 14, 20), kIconWhite, 12));
    EXPECT_TRUE(isColour(pixelAtPoint(icon, 14, 30), kFacilitySlate, 12));
    EXPECT_EQ(marker->markerAnchor(), (cg::Point{0.5, 1.0}));
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, LogoFromAWorkerThreadIsDrawnOnTheMainThread) {
    setPictureDelivery(tarnwick::DeliveryMode::WorkerThread);
    // The lambda supplies the marker's class, so the builder makes a recording marker, and the
    // cast below confirms it.
    auto marker = facility(venueNamed("First aid"),
                           [] { return std::make_shared<RecordingFacilityMarker>(); });
    auto* recording = dynamic_cast<RecordingFacilityMarker*>(marker.get());
    ASSERT_NE(recording, nullptr);
    marker->setImageForMarker(adapter_);
    // Read once every picture has come back from the pool and been handled, so a hand-over
    // off the main thread cannot come after the count.
    ASSERT_TRUE(qv_test::finishThePoolsWorkAndItsMainQueueTasks());
    EXPECT_GT(whitePixelsInLogoSquare(adapter_->icon()), 0);
    // Zero means every hand-over, including the one after the worker-delivered logo, ran on the
    // main thread.
    EXPECT_EQ(recording->offMainThread, 0);
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, BadgeSitsAtTheTopRightCorner) {
    auto marker = facility(venueNamed("Cash machine"));
    marker->setClusterCount(5);
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr icon = marker->lastRenderedIcon();
    EXPECT_TRUE(samePixels(adapter_->icon(),
                           QVLMapTextMarkerFactory::addClusterCountToIcon(
                               icon, 5, {icon->size().width, 0}, 2, marker->markerAppearance())));
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, WithoutThePlatformOnlyThePlaceholderShows) {
    auto venue = venueNamed("Cash machine");
    // Removes the platform controller's class from the registry for this test's scope only.
    rt::ClassRegistry::ScopedRemoval absent(TarnwickSDKController::kClassName);
    auto marker = QVLIndoorMapMarkerTarnwickFacilityWrapper::create();
    marker->setVenueModel(venue);
    // Without the controller class the venue is not kept, so the description is empty too.
    EXPECT_EQ(marker->venueModel(), nullptr);
    EXPECT_EQ(marker->description(), "");
    marker->setImageForMarker(adapter_);
    EXPECT_TRUE(samePixels(adapter_->icon(), placeholder()));
    // The placeholder reaches the adapter but is not recorded as a rendered icon, and no logo is
    // requested.
    EXPECT_EQ(marker->lastRenderedIcon(), nullptr);
    EXPECT_TRUE(pictureRequests().empty());
}

TEST_F(QVLIndoorMapMarkerTarnwickFacilityWrapperTest, AssemblingWithoutAdapterDoesNothing) {
    auto marker = facility(venueNamed("Cash machine"));
    // A null adapter makes assembly return before any icon is recorded.
    marker->assembleFacilityMarker(nullptr, placeholder(), placeholder());
    EXPECT_EQ(marker->lastRenderedIcon(), nullptr);
}

}  // namespace
