#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Outside/GoogleMapsStandIn/MapView.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "tests/GoogleMaps/support/GoogleMapsRecorders.h"

namespace googlemaps_test {

inline const cl::LocationCoordinate2D kTarget{48.137154, 11.576124};

// One Google Maps map adapter over the stand-in, in a 320 x 480 window, with a recording
// core view (event delegate and host) and host delegate.
class GoogleMapsAdapterTest : public testing::Test {
  protected:
    GoogleMapsAdapterTest() {
        mapWrapper = QVLGoogleMapsMapWrapper::create();
        mapView = std::dynamic_pointer_cast<googlemaps::MapView>(mapWrapper->googleMapsMapView());
        coreView->hostDelegate = hostDelegate;
        mapWrapper->setEventDelegate(coreView);
    }

    // Shows the map in a window with a camera, lets the camera reports pass and forgets
    // the events so far.
    void showMap(float zoom = 18.0f) {
        window = ui::Window::create({0, 0, 320, 480});
        mapView->setFrame({0, 0, 320, 480});
        window->addSubview(mapView);
        mapView->setCamera(GMSCameraPosition::cameraWithTarget(kTarget, zoom));
        settle();
    }
    void settle() {
        dispatch::RunLoop::main().runFor(0.5);
        log->clear();
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<HostMapViewDelegate> hostDelegate = std::make_shared<HostMapViewDelegate>(log);
    std::shared_ptr<CoreView> coreView = std::make_shared<CoreView>(log);
    std::shared_ptr<QVLGoogleMapsMapWrapper> mapWrapper;
    std::shared_ptr<googlemaps::MapView> mapView;
    std::shared_ptr<ui::Window> window;
};

}  // namespace googlemaps_test
