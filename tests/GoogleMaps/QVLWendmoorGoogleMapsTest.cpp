/*
 * Tests the public view when the Google Maps engine is selected. The fixture sets the global
 * engine choice and resets the helper's implementation class before creating the view, so that the
 * view is built on the Google Maps adapter. It then attaches two delegates: one for raw SDK
 * callbacks and one for span requests. The tests check three things: that the SDK map view is
 * handed out only on Google Maps, that a tap reaches the host's Google Maps delegate, and that a
 * dashed polyline takes its spans from the view's delegate.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "tests/GoogleMaps/support/GoogleMapsRecorders.h"

namespace googlemaps_test {
namespace {

// The host delegate of the public view: answers dash spans with one span of its own.
class DashingHost final : public QVLWendmoorDelegate {
  public:
    // Reports that this delegate answers span requests.
    bool respondsToGoogleMapsStyleSpansForPath() const override { return true; }
    // Records every argument for the tests to check. It then answers with a list that mixes one
    // real span and one value that is not a span.
    std::vector<std::any> googleMapsStyleSpansForPath(const std::any& path,
                                                      const std::vector<std::any>& styles,
                                                      const std::vector<double>& lengths,
                                                      std::int64_t kind) override {
        // std::any_cast throws std::bad_any_cast if the path is not a GMSPathPtr, so a wrongly
        // typed path fails the test.
        receivedPath = std::any_cast<GMSPathPtr>(path);
        receivedStyles = styles.size();
        receivedLengths = lengths;
        receivedKind = kind;
        // The 42 is not a span; the dashed-line test expects it to be dropped from the polyline's
        // spans.
        return {std::any(answer), std::any(42)};
    }

    GMSStyleSpanPtr answer =
        GMSStyleSpan::spanWithStyle(GMSStrokeStyle::solidColor(cg::Color::black()), 0.25);
    GMSPathPtr receivedPath;
    std::size_t receivedStyles = 0;
    std::vector<double> receivedLengths;
    // Stays -1 until a span request arrives.
    std::int64_t receivedKind = -1;
};

class PublicViewOnGoogleMaps : public testing::Test {
  protected:
    // The order matters: the engine is set and the implementation class is reset before create, so
    // the new view picks up the engine just chosen.
    PublicViewOnGoogleMaps() {
        kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        wendmoor->setGoogleMapsMapViewDelegate(hostMapViewDelegate);
        wendmoor->setQuorvelMapViewDelegate(host);
    }
    // Restores the Google Maps engine, because the first test switches to the Quorvel engine
    // partway through.
    ~PublicViewOnGoogleMaps() override {
        kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<HostMapViewDelegate> hostMapViewDelegate =
        std::make_shared<HostMapViewDelegate>(log);
    std::shared_ptr<DashingHost> host = std::make_shared<DashingHost>();
    std::shared_ptr<QVLWendmoor> wendmoor;
};

// Checks that the adapter exposes the same SDK map view as the public view, and that it keeps the
// host's Google Maps delegate.
TEST_F(PublicViewOnGoogleMaps, HandsOutTheSdkMapViewOnlyOnGoogleMaps) {
    const auto adapter =
        std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(wendmoor->mapViewWrapper());
    ASSERT_TRUE(adapter);
    ASSERT_TRUE(wendmoor->googleMapsMapView());
    EXPECT_EQ(wendmoor->googleMapsMapView(), adapter->googleMapsMapView());
    EXPECT_EQ(adapter->googleMapsMapViewDelegate(), hostMapViewDelegate);

    // Switching the engine only takes effect after the reset; a view created afterwards hands out
    // no SDK map view.
    kQVLUsedMapEngine = QVLUsedMapEngineQuorvelMapEngine;
    QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
    EXPECT_EQ(QVLWendmoor::create({0, 0, 320, 480})->googleMapsMapView(), nullptr);
}

// Runs the run loop for 0.5 s so the camera reports pass, then clears the log. This way the first
// entry can only come from the tap.
TEST_F(PublicViewOnGoogleMaps, SdkCallbacksReachTheHostsGoogleMapsDelegate) {
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(wendmoor);
    window->layoutIfNeeded();
    const auto adapter = wendmoor->mapViewWrapper();
    adapter->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget({47.4, 8.5}, 18));
    dispatch::RunLoop::main().runFor(0.5);
    log->clear();
    // The point (160, 240) is the centre of the 320 x 480 window.
    ui::TouchInjector(window).tap({160, 240});
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->front(), "host tapAt");
}

// Turning dashing on after the locations and map view are set is enough to trigger one span
// request. That request carries the polyline's own path.
TEST_F(PublicViewOnGoogleMaps, DashedLinesTakeTheHostDelegatesSpans) {
    auto line = QVLIndoorMapSDKWrapperHelper::createPolyline();
    line->setLocations(
        {std::make_shared<cl::Location>(47.4, 8.5), std::make_shared<cl::Location>(47.4001, 8.5)});
    line->setMapView(wendmoor->mapViewWrapper());
    line->setDashed(true);
    const auto& sdkLine = std::dynamic_pointer_cast<QVLGoogleMapsPolylineWrapper>(line)->polyline();
    EXPECT_EQ(host->receivedPath, sdkLine->path());
    EXPECT_EQ(host->receivedStyles, 2u);
    // Two equal lengths, one for each of the two styles.
    EXPECT_EQ(host->receivedLengths,
              (std::vector<double>{4.990640467330674e-8, 4.990640467330674e-8}));
    EXPECT_EQ(host->receivedKind, 2);
    // What is no span in the answer is left out.
    EXPECT_EQ(sdkLine->spans(), std::vector<GMSStyleSpanPtr>{host->answer});
}

}  // namespace
}  // namespace googlemaps_test
