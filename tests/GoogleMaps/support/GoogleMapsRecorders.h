/*
 * Each callback appends a "host ..." or "event ..." string to the shared EventLog. Most callbacks
 * also keep their argument in a public vector. Callbacks that must answer return a public field
 * that the test sets beforehand; left untouched, these fields give an empty optional or null.
 * CoreView holds the host delegate only weakly and hands it out through
 * googleMapsStyleSpansForPath's sibling, googleMapsMapViewDelegate. That lets a fixture link the
 * two recorders without either one keeping the other alive.
 */
#pragma once

// Recording stand-ins for the two receivers of the Google Maps map adapter's events: the
// host's own Google Maps delegate and the core view (event delegate and host). Both write
// into one shared log, so tests see the order across them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapViewDelegate.h"

namespace googlemaps_test {

using EventLog = std::vector<std::string>;

// Logs one "host" entry per SDK callback. A test checks the order of entries against CoreView's
// "event" entries.
class HostMapViewDelegate final : public GMSMapViewDelegate {
  public:
    explicit HostMapViewDelegate(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

    void mapViewWillMove(GMSMapView&, bool gesture) override {
        // The flag is logged as YES or NO so that entries compare as plain strings.
        log_->push_back(std::string("host willMove ") + (gesture ? "YES" : "NO"));
    }
    void mapViewDidChangeCameraPosition(GMSMapView&, const GMSCameraPositionPtr&) override {
        log_->push_back("host didChange");
    }
    void mapViewIdleAtCameraPosition(GMSMapView&, const GMSCameraPositionPtr&) override {
        log_->push_back("host idle");
    }
    void mapViewDidTapAtCoordinate(GMSMapView&, cl::LocationCoordinate2D c) override {
        log_->push_back("host tapAt");
        // Keeps the tapped coordinate so tests can compare the position as well as the order.
        tapCoordinates.push_back(c);
    }
    void mapViewDidLongPressAtCoordinate(GMSMapView&, cl::LocationCoordinate2D) override {
        log_->push_back("host longPressAt");
    }
    std::optional<bool> mapViewDidTapMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host tapMarker");
        // Empty by default, meaning this delegate gives no answer for the marker tap.
        return markerTapAnswer;
    }
    void mapViewDidTapOverlay(GMSMapView&, const GMSMapElementPtr& overlay) override {
        log_->push_back("host tapOverlay");
        tappedOverlays.push_back(overlay);
    }
    void mapViewDidBeginDraggingMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host beginDrag");
    }
    void mapViewDidEndDraggingMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host endDrag");
    }
    void mapViewDidDragMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host drag");
    }
    void mapViewDidTapInfoWindowOfMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host tapInfoWindow");
    }
    std::optional<bool> didTapMyLocationButtonForMapView(GMSMapView&) override {
        log_->push_back("host myLocation");
        return myLocationAnswer;
    }
    void mapViewDidLongPressInfoWindowOfMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host longPressInfoWindow");
    }
    void mapViewDidCloseInfoWindowOfMarker(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host closeInfoWindow");
    }
    std::shared_ptr<ui::View> mapViewMarkerInfoWindow(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host infoWindow");
        // Both info window callbacks return the same field, null unless the test sets a view.
        return infoViewAnswer;
    }
    std::shared_ptr<ui::View> mapViewMarkerInfoContents(GMSMapView&, const GMSMarkerPtr&) override {
        log_->push_back("host infoContents");
        return infoViewAnswer;
    }
    void mapViewDidStartTileRendering(GMSMapView&) override {
        log_->push_back("host startTileRendering");
    }
    void mapViewDidFinishTileRendering(GMSMapView&) override {
        log_->push_back("host finishTileRendering");
    }
    void mapViewSnapshotReady(GMSMapView&) override { log_->push_back("host snapshotReady"); }

    // The answer fields below start empty or null, so the delegate answers nothing until a test
    // sets them.
    std::optional<bool> markerTapAnswer;
    std::optional<bool> myLocationAnswer;
    std::shared_ptr<ui::View> infoViewAnswer;
    std::vector<cl::LocationCoordinate2D> tapCoordinates;
    std::vector<GMSMapElementPtr> tappedOverlays;

  private:
    // Shared with CoreView, so entries from both recorders interleave in the order they happened.
    std::shared_ptr<EventLog> log_;
};

// The core view as the adapters see it: event delegate and host.
class CoreView final : public QVLIndoorMapSDKEventDelegate, public QVLGoogleMapsHost {
  public:
    explicit CoreView(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}

    // --- host
    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const override {
        // Returns null once the delegate it points to has been destroyed.
        return hostDelegate.lock();
    }
    std::optional<std::vector<GMSStyleSpanPtr>> googleMapsStyleSpansForPath(
        const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
        const std::vector<double>& lengths, std::int64_t kind) const override {
        // The method is const, so spanRequests is mutable in order to record each call.
        spanRequests.push_back({path, styles, lengths, kind});
        // Empty unless the test set spansAnswer.
        return spansAnswer;
    }

    // --- events
    void mapViewWillMoveFromGesture(bool fromGesture) override {
        log_->push_back(std::string("event willMove ") + (fromGesture ? "YES" : "NO"));
    }
    void mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        log_->push_back("event didChange");
        cameras.push_back(camera);
    }
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override {
        log_->push_back("event idle");
        cameras.push_back(camera);
    }
    void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D c) override {
        log_->push_back("event tapAt");
        coordinates.push_back(c);
    }
    void mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D c) override {
        log_->push_back("event longPressAt");
        coordinates.push_back(c);
    }
    std::optional<bool> mapViewDidTapMarker(const QVLIndoorMapSDKMarkerWrapperPtr& m) override {
        // With answersMarkerTaps off, the tap is neither logged nor recorded and the answer is
        // empty, as if this receiver did not handle marker taps at all.
        if (!answersMarkerTaps) {
            return std::nullopt;
        }
        log_->push_back("event tapMarker");
        markers.push_back(m);
        // True by default, so a marker tap counts as handled here unless the test says otherwise.
        return markerTapHandled;
    }
    void mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay) override {
        log_->push_back("event tapOverlay");
        overlays.push_back(overlay);
    }
    void mapViewDidBeginDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& m) override {
        log_->push_back("event beginDrag");
        markers.push_back(m);
    }
    void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& m) override {
        log_->push_back("event endDrag");
        markers.push_back(m);
    }
    void mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr& m) override {
        log_->push_back("event drag");
        markers.push_back(m);
    }

    // The arguments of one span request, in call order within spanRequests.
    struct SpanRequest {
        GMSPathPtr path;
        std::vector<GMSStrokeStylePtr> styles;
        std::vector<double> lengths;
        std::int64_t kind;
    };

    // Weak, so that setting it does not keep the host delegate alive.
    std::weak_ptr<GMSMapViewDelegate> hostDelegate;
    std::optional<std::vector<GMSStyleSpanPtr>> spansAnswer;
    mutable std::vector<SpanRequest> spanRequests;
    bool answersMarkerTaps = true;
    bool markerTapHandled = true;
    // Holds the cameras from both didChange and idle, in arrival order.
    std::vector<QVLIndoorMapSDKCameraWrapperPtr> cameras;
    // Taps and long presses both land here; the log tells them apart.
    std::vector<cl::LocationCoordinate2D> coordinates;
    // Holds markers from taps and from all three drag callbacks.
    std::vector<QVLIndoorMapSDKMarkerWrapperPtr> markers;
    std::vector<QVLIndoorMapSDKOverlayWrapperPtr> overlays;

  private:
    std::shared_ptr<EventLog> log_;
};

}  // namespace googlemaps_test
