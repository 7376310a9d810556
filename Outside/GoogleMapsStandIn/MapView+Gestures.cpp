// The stand-in's map view gestures: a tap reports a marker, an overlay or a coordinate; a
// long press drags a draggable marker or reports a coordinate; pan, pinch and rotation
// move the camera and report it as moved by a gesture.
#include <cmath>
#include <numbers>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/MapView.h"
#include "Outside/GoogleMapsStandIn/WebMercator.h"
#include "Platform/ui/LongPressGestureRecognizer.h"
#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/PinchGestureRecognizer.h"
#include "Platform/ui/RotationGestureRecognizer.h"
#include "Platform/ui/TapGestureRecognizer.h"

namespace googlemaps {

namespace {

using GestureState = ui::GestureRecognizerState;

// Ended, Cancelled and Failed all count as ends, so drag state and gesture counts are released
// whether or not the gesture completes.
bool isGestureEnd(GestureState state) {
    return state == GestureState::Ended || state == GestureState::Cancelled ||
           state == GestureState::Failed;
}

}  // namespace

// Creates one recognizer per gesture, each aimed at a method of this view and with this view as
// its delegate. As a result, the begin and simultaneity rules below apply to all five. The members
// are kept so those rules can tell the recognizers apart by pointer.
void MapView::setupGestureRecognizers() {
    auto me = self();
    tap_ = ui::TapGestureRecognizer::create();
    tap_->addTarget(me, &MapView::tapGesture);
    longPress_ = ui::LongPressGestureRecognizer::create();
    longPress_->addTarget(me, &MapView::longPressGesture);
    pan_ = ui::PanGestureRecognizer::create();
    pan_->addTarget(me, &MapView::panGesture);
    pinch_ = ui::PinchGestureRecognizer::create();
    pinch_->addTarget(me, &MapView::pinchGesture);
    rotation_ = ui::RotationGestureRecognizer::create();
    rotation_->addTarget(me, &MapView::rotationGesture);
    for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
         {std::static_pointer_cast<ui::GestureRecognizer>(tap_),
          std::static_pointer_cast<ui::GestureRecognizer>(longPress_),
          std::static_pointer_cast<ui::GestureRecognizer>(pan_),
          std::static_pointer_cast<ui::GestureRecognizer>(pinch_),
          std::static_pointer_cast<ui::GestureRecognizer>(rotation_)}) {
        recognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(me));
        addGestureRecognizer(recognizer);
    }
}

bool MapView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (!camera_) {
        // Nothing to move or to tap on before the first camera.
        return false;
    }
    // Camera gestures are refused while a marker is being dragged, so moving a held marker does
    // not also pan, zoom or turn the map. Tap and long press may begin whenever a camera exists.
    if (&recognizer == pan_.get()) {
        return settings_.scrollGestures() && !draggedMarker_;
    }
    if (&recognizer == pinch_.get()) {
        return settings_.zoomGestures() && !draggedMarker_;
    }
    if (&recognizer == rotation_.get()) {
        return settings_.rotateGestures() && !draggedMarker_;
    }
    return true;
}

bool MapView::gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                                 ui::GestureRecognizer& other) {
    // Camera gestures combine (two fingers pan, pinch and turn at once); taps and long
    // presses stand alone.
    auto isCameraGesture = [this](const ui::GestureRecognizer& r) {
        return &r == pan_.get() || &r == pinch_.get() || &r == rotation_.get();
    };
    return isCameraGesture(recognizer) && isCameraGesture(other);
}

// Tests in two passes, markers first and then the rest. Only the first pass with a hit counts, so
// a marker wins over an overlay under it whatever their z-indexes. Within a pass, >= lets a later
// element win ties, matching the stable sort in draw that paints later elements on top.
std::shared_ptr<MapElement> MapView::tappableElementAt(cg::Point point) const {
    const auto projection = mapProjection();
    if (!projection) {
        return nullptr;
    }
    // Markers lie above everything else; within each group the last drawn is on top.
    for (bool markers : {true, false}) {
        std::shared_ptr<MapElement> hit;
        for (const auto& element : elements_) {
            if (element->isMarker() == markers && element->isTappable() &&
                element->containsPoint(point, *projection) &&
                (!hit || element->drawingOrder() >= hit->drawingOrder())) {
                hit = element;
            }
        }
        if (hit) {
            return hit;
        }
    }
    return nullptr;
}

// Unlike tap testing, this ignores isTappable and needs no marker-first pass, because only
// elements whose SDK side is a draggable marker qualify. Ties again go to the later element.
std::shared_ptr<GMSMarker> MapView::draggableMarkerAt(cg::Point point) const {
    const auto projection = mapProjection();
    if (!projection) {
        return nullptr;
    }
    std::shared_ptr<MapElement> hit;
    for (const auto& element : elements_) {
        auto marker = std::dynamic_pointer_cast<GMSMarker>(element->sdkElement());
        if (marker && marker->draggable() && element->containsPoint(point, *projection) &&
            (!hit || element->drawingOrder() >= hit->drawingOrder())) {
            hit = element;
        }
    }
    return hit ? std::dynamic_pointer_cast<GMSMarker>(hit->sdkElement()) : nullptr;
}

void MapView::tapGesture(ui::TapGestureRecognizer& recognizer) {
    const cg::Point location = recognizer.locationInView(this);
    const auto projection = mapProjection();
    if (!projection) {
        return;
    }
    auto me = self();
    const auto element = tappableElementAt(location);
    // The SDK-side cast decides whether the hit is a marker. Any other tappable element falls
    // through to the overlay report below.
    if (auto marker =
            element ? std::dynamic_pointer_cast<GMSMarker>(element->sdkElement()) : nullptr) {
        handleMarkerTap(marker);
        return;
    }
    auto delegate = this->delegate();
    if (element) {
        if (delegate) {
            delegate->mapViewDidTapOverlay(*me, element->sdkElement());
        }
        return;
    }
    // Only a tap that hits no tappable element clears the selection and reports a coordinate.
    setSelectedMarker(nullptr);
    if (delegate) {
        delegate->mapViewDidTapAtCoordinate(*me, projection->coordinateForPoint(location));
    }
}

void MapView::handleMarkerTap(const std::shared_ptr<GMSMarker>& marker) {
    auto me = self();
    auto delegate = this->delegate();
    // A delegate answering true stops the default reaction. No delegate, an empty answer or false
    // leads to selecting and centring the marker.
    if (delegate && delegate->mapViewDidTapMarker(*me, marker).value_or(false)) {
        return;
    }
    // The view's own reaction: select the marker and bring it to the middle.
    setSelectedMarker(marker);
    if (camera_) {
        // Only the target changes; zoom, bearing and viewing angle are kept.
        animateToCameraPosition(GMSCameraPosition::cameraWithTarget(
            marker->position(), camera_->zoom(), camera_->bearing(), camera_->viewingAngle()));
    }
}

void MapView::longPressGesture(ui::LongPressGestureRecognizer& recognizer) {
    const cg::Point location = recognizer.locationInView(this);
    const auto projection = mapProjection();
    auto delegate = this->delegate();
    auto me = self();
    if (!projection) {
        return;
    }
    switch (recognizer.state()) {
        case GestureState::Began:
            // The offset keeps the marker where it sits relative to the finger instead of jumping
            // under it. A marker at (100, 80) pressed at (104, 90) gives an offset of (-4, -10).
            // Moving the finger to (204, 90) then puts the marker at (200, 80).
            draggedMarker_ = draggableMarkerAt(location);
            if (draggedMarker_) {
                const cg::Point markerPoint =
                    projection->pointForCoordinate(draggedMarker_->position());
                dragOffset_ = {markerPoint.x - location.x, markerPoint.y - location.y};
                if (delegate) {
                    delegate->mapViewDidBeginDraggingMarker(*me, draggedMarker_);
                }
            } else if (delegate) {
                // A long press that misses every draggable marker is reported as a coordinate
                // instead, and no drag starts.
                delegate->mapViewDidLongPressAtCoordinate(*me,
                                                          projection->coordinateForPoint(location));
            }
            break;
        case GestureState::Changed:
            if (draggedMarker_) {
                draggedMarker_->setPosition(projection->coordinateForPoint(
                    {location.x + dragOffset_.x, location.y + dragOffset_.y}));
                if (delegate) {
                    delegate->mapViewDidDragMarker(*me, draggedMarker_);
                }
            }
            break;
        default:
            if (isGestureEnd(recognizer.state()) && draggedMarker_) {
                // draggedMarker_ is emptied before the delegate is told. During that call, camera
                // gestures may begin again and no drag appears to be in progress.
                auto marker = std::move(draggedMarker_);
                draggedMarker_.reset();
                if (delegate) {
                    delegate->mapViewDidEndDraggingMarker(*me, marker);
                }
            }
            break;
    }
}

// Pan works in steps. The recognizer's translation is cumulative from the start, so only the
// change since the last call is applied to the current camera. Translations of (10, 0) then (25,
// 0) give steps of 10 and 15.
void MapView::panGesture(ui::PanGestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    if (state == GestureState::Began) {
        // activeGestures_ counts camera gestures in progress. gestureStepEnded lowers the count
        // and checks whether the camera can be reported idle.
        ++activeGestures_;
        stopCameraAnimation();
        lastPanTranslation_ = {};
    }
    const auto projection = mapProjection();
    if (projection && (state == GestureState::Began || state == GestureState::Changed)) {
        const cg::Point translation = recognizer.translationInView(this);
        const cg::Point step{translation.x - lastPanTranslation_.x,
                             translation.y - lastPanTranslation_.y};
        lastPanTranslation_ = translation;
        // The map follows the finger: the new target is what lay that far the other way.
        const cg::Point centre = projection->centre();
        // The new target is what lay one step away from the centre in the opposite direction.
        // Dragging right by 10 brings the point 10 left of the centre to the centre, so the map
        // follows the finger.
        const auto target = projection->coordinateForPoint({centre.x - step.x, centre.y - step.y});
        moveCamera(
            constrained({target, camera_->zoom(), camera_->bearing(), camera_->viewingAngle()}),
            true);
    }
    if (isGestureEnd(state)) {
        gestureStepEnded();
    }
}

void MapView::pinchGesture(ui::PinchGestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    if (state == GestureState::Began) {
        ++activeGestures_;
        stopCameraAnimation();
        lastPinchScale_ = 1.0;
    }
    if (camera_ && (state == GestureState::Began || state == GestureState::Changed) &&
        recognizer.scale() > 0) {
        // Zoom changes by log2 of the scale ratio since the last call. A scale going from 1 to 2
        // adds one zoom level, and 2 to 1 removes one.
        const double zoomStep = std::log2(recognizer.scale() / lastPinchScale_);
        lastPinchScale_ = recognizer.scale();
        moveCamera(constrained({camera_->target(), static_cast<float>(camera_->zoom() + zoomStep),
                                camera_->bearing(), camera_->viewingAngle()}),
                   true);
    }
    if (isGestureEnd(state)) {
        gestureStepEnded();
    }
}

void MapView::rotationGesture(ui::RotationGestureRecognizer& recognizer) {
    const auto state = recognizer.state();
    if (state == GestureState::Began) {
        ++activeGestures_;
        stopCameraAnimation();
        lastRotation_ = 0.0;
    }
    if (camera_ && (state == GestureState::Began || state == GestureState::Changed)) {
        // Turning the fingers clockwise turns the map clockwise: the bearing goes down.
        const double step = (recognizer.rotation() - lastRotation_) * 180.0 / std::numbers::pi;
        lastRotation_ = recognizer.rotation();
        moveCamera(constrained({camera_->target(), camera_->zoom(), camera_->bearing() - step,
                                camera_->viewingAngle()}),
                   true);
    }
    if (isGestureEnd(state)) {
        gestureStepEnded();
    }
}

void MapView::gestureStepEnded() {
    // The floor at zero keeps an end without a counted Began from making the count negative.
    if (activeGestures_ > 0) {
        --activeGestures_;
    }
    reportIdleWhenSettled();
}

}  // namespace googlemaps
