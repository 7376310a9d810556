/*
 * Tests a venue marker wrapper that composes a pin icon from a venue's picture, the marker colour
 * and the venue name, and hands that icon to a fake map marker adapter. The SampleBuildingTest
 * fixture supplies named venues, records the picture requests and sets how pictures are delivered.
 * Each test builds a red shop marker with shopMarker, calls setImageForMarker, and then inspects
 * lastRenderedIcon, the adapter's icon and the recorded requests. Changing the delivery mode
 * exercises the fallback icon, the timer that delays the fallback, and the hand-over of pictures
 * to the main thread. Pixel checks count near-red pixels inside the pin square, which sits at the
 * top centre of the icon.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "MarkerIconTestSupport.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerTarnwickVenueWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapVenueMarkerBuilder.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"
#include "VenueMarkerTestSupport.h"
#include "support/ThreadPoolHold.h"

namespace {

using marker_icon_testing::countPixels;
using marker_icon_testing::isColour;
using marker_icon_testing::kIconRed;
using marker_icon_testing::samePixels;
using venue_marker_testing::SampleBuildingTest;

// Remembers the thread of every icon hand-over.
class RecordingVenueMarker : public QVLIndoorMapMarkerTarnwickVenueWrapper {
  public:
    // Counts every hand-over, and separately counts those not made on the main run loop's thread,
    // before passing the call on to the base. Both counters are atomic because worker-thread
    // delivery may reach this method from a pool thread.
    void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override {
        handOvers.fetch_add(1);
        if (!dispatch::RunLoop::main().isMainThread()) {
            offMainThread.fetch_add(1);
        }
        QVLIndoorMapMarkerTarnwickVenueWrapper::setMarkerIconWithClusterCount(marker);
    }
    std::atomic<int> handOvers{0};
    std::atomic<int> offMainThread{0};
};

// Restores the class-wide pin size and padding.
class VenuePinGlobalsGuard {
  public:
    // Writes the captured values back so that a test calling setMarkerPinSize leaves the
    // class-wide size unchanged for later tests.
    ~VenuePinGlobalsGuard() {
        kQVLVenueMarkerPinSize = size_;
        kQVLVenueMarkerIconPadding = padding_;
    }

  private:
    // The values are captured when the guard is constructed, so the guard has to be declared
    // before any test step changes the globals.
    std::int64_t size_ = kQVLVenueMarkerPinSize;
    std::int64_t padding_ = kQVLVenueMarkerIconPadding;
};

class QVLIndoorMapMarkerTarnwickVenueWrapperTest : public SampleBuildingTest {
  protected:
    // A shop marker for the first location of the venue, drawn in red.
    std::shared_ptr<QVLIndoorMapMarkerTarnwickVenueWrapper> shopMarker(
        const std::string& venueName, const QVLVenueMarkerClass& markerClass =
                                          QVLIndoorMapVenueMarkerBuilder::shopWrapperClass()) {
        // venueNamed may return null, and then the location passed is null as well. The cast also
        // yields null when the builder returns another type, and in both cases no colour is set.
        auto venue = venueNamed(venueName);
        auto marker = std::dynamic_pointer_cast<QVLIndoorMapMarkerTarnwickVenueWrapper>(
            QVLIndoorMapVenueMarkerBuilder::createMarkerForVenueWithClass(
                markerClass, venue, venue ? venue->venueLocations().at(0) : nullptr));
        if (marker) {
            marker->markerAppearance()->setMarkerColor("FF0000");
        }
        return marker;
    }

    // The pin's square in the icon: the pin stands centred at the top.
    static cg::Rect pinSquare(const gfx::ImagePtr& icon, double pinSize) {
        // Example: for a 60-wide icon and a pin size of 20, the square spans x 20 to 40 and y 0 to
        // 20.
        return {(icon->size().width - pinSize) / 2, 0, pinSize, pinSize};
    }
    // The default of 20 is the pin size most tests use. A pixel counts as red when isColour finds
    // it within 60 of kIconRed.
    static int redPixels(const gfx::ImagePtr& icon, double pinSize = 20) {
        return countPixels(icon, pinSquare(icon, pinSize),
                           [](gfx::Rgba8 p) { return isColour(p, kIconRed, 60); });
    }

    // A single adapter, so that tests can compare what it shows across several redraws. Tests that
    // need a fresh target make their own adapter.
    std::shared_ptr<fake::MarkerAdapter> adapter_ = std::make_shared<fake::MarkerAdapter>();
};

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, PicturePathFollowsTheIconType) {
    auto books = venueNamed("Juniper Books");
    auto shoes = venueNamed("Marlow Shoes");  // first category without logo
    ASSERT_TRUE(books && shoes);
    std::string booksCategory = books->venueCategories().at(0)->venueCategoryRelativeLogoUrl();
    std::string shoesCategory = shoes->venueCategories().at(1)->venueCategoryRelativeLogoUrl();
    ASSERT_FALSE(booksCategory.empty());
    struct Case {
        TWGenericModelSQLitePtr venue;
        std::int64_t iconType;
        std::string path;
    };
    // Types 0 and 1 expect a category logo: index 0 for the books venue and index 1 for the shoes
    // venue. Types 2 and 3 expect the venue logo, and 4 and anything above it, such as 9, expect
    // the venue image.
    const Case cases[] = {
        {books, 0, booksCategory},
        {books, 1, booksCategory},
        {books, 2, books->venueRelativeLogoUrl()},
        {books, 3, books->venueRelativeLogoUrl()},
        {books, 4, books->venueRelativeImageUrl()},
        {books, 9, books->venueRelativeImageUrl()},
        {shoes, 0, shoesCategory},
    };
    for (const Case& c : cases) {
        // The stream message names the venue and the type, so a failing row can be told apart from
        // the others.
        EXPECT_EQ(
            QVLIndoorMapMarkerTarnwickVenueWrapper::venueImagePathForIconType(*c.venue, c.iconType),
            c.path)
            << c.venue->venueName() << " " << c.iconType;
    }
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, CategoryLogoIsTintedUnlessTheTypeKeepsColours) {
    auto tinted = shopMarker("Juniper Books");
    tinted->setImageForMarker(adapter_);
    gfx::ImagePtr icon = tinted->lastRenderedIcon();
    ASSERT_NE(icon, nullptr);
    // The adapter received the very icon object the marker composed.
    EXPECT_EQ(adapter_->icon(), icon);
    auto requests = pictureRequests();
    ASSERT_EQ(requests.size(), 1u);  // the fallback comes from the bundle
    EXPECT_EQ(requests.back().path,
              venueNamed("Juniper Books")->venueCategories().at(0)->venueCategoryRelativeLogoUrl());
    EXPECT_EQ(requests.back().maximumDimension, 40);  // 20 points at the pin's scale 2
    EXPECT_GT(redPixels(icon), 10);
    // The name stands under the pin in the font colour (black by default).
    EXPECT_GT(countPixels(icon, {0, 21, icon->size().width, icon->size().height - 21},
                          [](gfx::Rgba8 p) {
                              return isColour(p, {0, 0, 0, 255}, 60);
                          }),
              10);
    // The anchor sits half-way down the 20-point pin, as a fraction of the icon's height. For an
    // icon 40 high that is 0.25.
    EXPECT_NEAR(tinted->markerAnchor().y, 10.0 / icon->size().height, 0.01);

    auto ownColours = shopMarker("Juniper Books");
    // Icon type 1 keeps the picture's own colours, so the pin square is not tinted red.
    ownColours->setIconType(1);
    ownColours->setImageForMarker(std::make_shared<fake::MarkerAdapter>());
    EXPECT_EQ(redPixels(ownColours->lastRenderedIcon()), 0);
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, SelectionRecomposesInTheSelectedColours) {
    auto marker = shopMarker("Juniper Books");
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr normal = marker->lastRenderedIcon();
    // Because the state is unchanged, the cached icon object comes back instead of a new
    // composition.
    marker->setImageForMarker(adapter_);  // same state: nothing is composed again
    EXPECT_EQ(marker->lastRenderedIcon(), normal);

    // Selected: red background (the marker colour) and a white logo.
    marker->setMarkerState(QVLIndoorMapMarkerStateSelected);
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr selected = marker->lastRenderedIcon();
    EXPECT_EQ(marker->lastMarkerState(), QVLIndoorMapMarkerStateSelected);
    EXPECT_NE(selected, normal);
    // The selected pin is filled with the marker colour, so its square holds more than three times
    // as many red pixels.
    EXPECT_GT(redPixels(selected), 3 * redPixels(normal));

    marker->setMarkerState(QVLIndoorMapMarkerStateNormal);
    marker->setImageForMarker(adapter_);
    // The pixels are compared, not the pointers, because going back to normal composes a new
    // image.
    EXPECT_TRUE(samePixels(marker->lastRenderedIcon(), normal));
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest,
       FirstDrawingShowsTheFallbackUntilThePictureArrives) {
    auto immediate = shopMarker("Juniper Books");
    // Drawn with immediate delivery, this gives the reference picture that the delayed marker must
    // end up showing.
    immediate->setImageForMarker(std::make_shared<fake::MarkerAdapter>());

    // With MainQueue delivery the picture only arrives on a later turn of the main queue, so the
    // first draw hands over the fallback.
    setPictureDelivery(tarnwick::DeliveryMode::MainQueue);
    auto marker = shopMarker("Juniper Books");
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr fallback = adapter_->icon();
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(samePixels(fallback, immediate->lastRenderedIcon()));
    EXPECT_EQ(marker->defaultIconTimer(), nullptr);  // nothing older to keep

    // A hundredth of a second of run loop time is enough for the queued picture to replace the
    // fallback.
    dispatch::RunLoop::main().runFor(0.01);
    EXPECT_TRUE(samePixels(adapter_->icon(), immediate->lastRenderedIcon()));
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest,
       RecompositionKeepsTheOldPinBrieflyThenFallsBack) {
    auto marker = shopMarker("Juniper Books");
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr old = adapter_->icon();

    // With Never delivery, no picture comes back, so only the fallback timer can change the icon.
    setPictureDelivery(tarnwick::DeliveryMode::Never);
    marker->setMarkerState(QVLIndoorMapMarkerStateSelected);
    marker->setImageForMarker(adapter_);
    EXPECT_EQ(adapter_->icon(), old);
    EXPECT_NE(marker->defaultIconTimer(), nullptr);
    // The old pin is still shown 0.04 s after the redraw and replaced by 0.06 s, so the timer
    // fires between the two.
    dispatch::RunLoop::main().runFor(0.04);
    EXPECT_EQ(adapter_->icon(), old);
    dispatch::RunLoop::main().runFor(0.02);
    EXPECT_NE(adapter_->icon(), old);
    EXPECT_EQ(marker->defaultIconTimer(), nullptr);

    // A picture that comes in time cancels the fallback.
    setPictureDelivery(tarnwick::DeliveryMode::MainQueue);
    marker->setMarkerState(QVLIndoorMapMarkerStateNormal);
    marker->setImageForMarker(adapter_);
    ASSERT_NE(marker->defaultIconTimer(), nullptr);
    dispatch::RunLoop::main().runFor(0.01);
    EXPECT_EQ(marker->defaultIconTimer(), nullptr);
    gfx::ImagePtr arrived = adapter_->icon();
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_EQ(adapter_->icon(), arrived);
    // The state is back to normal, so the picture that arrived matches the first composition.
    EXPECT_TRUE(samePixels(arrived, old));
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest,
       PicturesFromAWorkerThreadAreDrawnOnTheMainThread) {
    setPictureDelivery(tarnwick::DeliveryMode::WorkerThread);
    auto marker =
        shopMarker("Juniper Books", [] { return std::make_shared<RecordingVenueMarker>(); });
    auto* recording = dynamic_cast<RecordingVenueMarker*>(marker.get());
    ASSERT_NE(recording, nullptr);
    marker->setImageForMarker(adapter_);
    // The fallback is handed over synchronously within setImageForMarker.
    EXPECT_EQ(recording->handOvers, 1);  // the fallback
    // Counted once every picture has come back from the pool and been handled, so a hand-over
    // off the main thread cannot come after the count.
    ASSERT_TRUE(qv_test::finishThePoolsWorkAndItsMainQueueTasks());
    EXPECT_GE(recording->handOvers, 2);
    EXPECT_EQ(recording->offMainThread, 0);
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, OwnPinSizeWinsOverTheClassSize) {
    VenuePinGlobalsGuard guard;
    QVLIndoorMapMarkerTarnwickVenueWrapper::setMarkerPinSize(24);
    auto own = shopMarker("Juniper Books");
    own->setCustomMarkerPinSize(30);
    auto common = shopMarker("Kestrel Electronics");
    for (const auto& marker : {own, common}) {
        marker->setImageForMarker(std::make_shared<fake::MarkerAdapter>());
        // The marker's own size does not change the appearance's pin size, which stays at the
        // class size of 24 for both markers.
        EXPECT_EQ(marker->markerAppearance()->markerPinSize(), 24.0F);
    }
    // The composed pin is as large as the pin and its shadow (2 points more).
    EXPECT_EQ(own->markerPinImage()->size(), (cg::Size{32, 32}));
    EXPECT_EQ(common->markerPinImage()->size(), (cg::Size{26, 26}));
    EXPECT_EQ(pictureRequests().back().maximumDimension, 48);  // the class size, at scale 2
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, ANewTextRedrawsTheComposedPinAsComposed) {
    auto marker = shopMarker("Juniper Books");
    marker->setCustomMarkerPinSize(30);
    marker->setImageForMarker(adapter_);
    int red = redPixels(marker->lastRenderedIcon(), 30);
    ASSERT_GT(red, 0);
    // Same state, another text: the pin-with-text drawing runs, not a composition.
    marker->setShowVenueName(false);
    marker->setImageForMarker(adapter_);
    gfx::ImagePtr icon = marker->lastRenderedIcon();
    EXPECT_EQ(icon->size(), (cg::Size{30, 31}));  // the pin at its own size, no text
    // Not filled with the marker colour as a plain pin would be.
    EXPECT_LT(redPixels(icon, 30), 2 * red + 10);
    // Changing only the text reuses the composed pin and fetches no new picture.
    EXPECT_EQ(pictureRequests().size(), 1u);
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, NameCanBeLeftOut) {
    auto marker = shopMarker("Juniper Books");
    EXPECT_EQ(marker->markerText(), "Juniper Books");
    marker->setShowVenueName(false);
    EXPECT_EQ(marker->markerText(), std::nullopt);
    marker->setImageForMarker(adapter_);
    // The pin alone: its edge plus the pin padding.
    EXPECT_EQ(marker->lastRenderedIcon()->size(), (cg::Size{20, 21}));
    marker->setShowVenueName(true);
    EXPECT_EQ(marker->markerText(), "Juniper Books");
}

TEST_F(QVLIndoorMapMarkerTarnwickVenueWrapperTest, WithoutThePlatformNothingIsComposed) {
    auto venue = venueNamed("Juniper Books");
    // For this scope the platform controller class is missing from the registry, so the wrapper
    // accepts no venue model and draws nothing.
    rt::ClassRegistry::ScopedRemoval absent(TarnwickSDKController::kClassName);
    auto marker = QVLIndoorMapMarkerTarnwickVenueWrapper::create();
    marker->setVenueModel(venue);
    marker->setVenueLocationModel(venue->venueLocations().at(0));
    EXPECT_EQ(marker->venueModel(), nullptr);
    EXPECT_EQ(marker->markerText(), std::nullopt);
    marker->setImageForMarker(adapter_);
    EXPECT_EQ(adapter_->icon(), nullptr);
    EXPECT_EQ(marker->lastRenderedIcon(), nullptr);
    EXPECT_TRUE(pictureRequests().empty());
}

}  // namespace
