// The engine view's gestures: pan scrolls, two-finger vertical pan tilts, pinch zooms,
// two-finger rotation rotates, double tap zooms in, a single tap is hit-tested against
// the scene's elements, and a long press drags a draggable marker or reports a long
// press at a coordinate. Every camera change goes through the camera road as a gesture
// step, except the move to a tapped marker.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/ui/LongPressGestureRecognizer.h"
#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/PinchGestureRecognizer.h"
#include "Platform/ui/RotationGestureRecognizer.h"
#include "Platform/ui/TapGestureRecognizer.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/SceneKit/GeoNode.h"
#include "QuorvelMapEngine/SceneKit/MapGestureArithmetic.h"
#include "QuorvelMapEngine/SceneKit/MarkerNode.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Utils/CameraProjection.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"

namespace {

using GestureState = ui::GestureRecognizerState;

// A camera step from the current state with the values given.
void moveEngineCamera(QuorvelMapEngineSceneView& view, WorldMapPoint target, double rotation,
                      double viewingAngle, float zoom, bool fromGesture, bool animated) {
    view.internalSetCamera(target, static_cast<float>(rotation), static_cast<float>(viewingAngle),
                           zoom, fromGesture, animated);
}

// Where a node is drawn among the others: an element by the rendering order its zIndex
// gives it (the per-frame walk sets the same), any other node by its own.
std::int64_t drawingOrderForHitTest(const scn::Node& node) {
    if (const auto* element = dynamic_cast<const GeoNode*>(&node)) {
        return GeoNode::renderingOrderForZIndex(element->zIndex());
    }
    return node.renderingOrder();
}

// The scene's nodes under a point of the engine view: what is drawn on top first, and
// among nodes drawn at the same order the nearest first. The elements barely differ in
// height (polygons and circles lie 0.05 above the plane, a marker's box stands up from
// it), and those heights are a visible difference in distance only when zoomed in, so
// ordering by distance first would let a tap find the circle under a marker at zoom 20
// and the marker at zoom 18. The elements do not read depth: the drawing order alone
// decides what the user sees on top, at every zoom.
std::vector<scn::NodePtr> elementNodesAt(const QuorvelMapEngineSceneView& view,
                                         cg::Point location) {
    const auto& sceneView = view.sceneView();
    cg::Point inScene = view.convertPointToView(location, sceneView.get());
    std::vector<scn::HitTestResult> hits = sceneView->hitTest(inScene);
    // The hits come nearest first; a stable sort keeps that order within a drawing order.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return drawingOrderForHitTest(*a.node) > drawingOrderForHitTest(*b.node);
    });
    std::vector<scn::NodePtr> nodes;
    nodes.reserve(hits.size());
    for (const auto& hit : hits) {
        nodes.push_back(hit.node);
    }
    return nodes;
}

bool endsTheGesture(GestureState state) {
    return state == GestureState::Ended || state == GestureState::Cancelled ||
           state == GestureState::Failed;
}

}  // namespace

void QuorvelMapEngineSceneView::setupGestureRecognizers() {
    auto me = self();
    auto pinch = ui::PinchGestureRecognizer::create();
    pinch->addTarget(me, &QuorvelMapEngineSceneView::pinchGesture);
    auto rotation = ui::RotationGestureRecognizer::create();
    rotation->addTarget(me, &QuorvelMapEngineSceneView::rotationGesture);
    auto pan = ui::PanGestureRecognizer::create();
    pan->addTarget(me, &QuorvelMapEngineSceneView::panGesture);
    auto tap = ui::TapGestureRecognizer::create(1);
    tap->addTarget(me, &QuorvelMapEngineSceneView::tappingGesture);
    auto doubleTap = ui::TapGestureRecognizer::create(2);
    doubleTap->addTarget(me, &QuorvelMapEngineSceneView::doubleTapGesture);
    auto longPress = ui::LongPressGestureRecognizer::create();
    longPress->addTarget(me, &QuorvelMapEngineSceneView::longPressGesture);
    tap->requireGestureRecognizerToFail(doubleTap);
    tap->requireGestureRecognizerToFail(longPress);

    const std::shared_ptr<ui::GestureRecognizer> all[] = {pinch, rotation,  pan,
                                                          tap,   doubleTap, longPress};
    for (const auto& recognizer : all) {
        recognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(me));
        addGestureRecognizer(recognizer);
    }
}

bool QuorvelMapEngineSceneView::gestureRecognizerShouldRecognizeSimultaneouslyWith(
    ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) {
    if (draggingMarker_) {
        return true;
    }
    bool pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer) != nullptr ||
               dynamic_cast<ui::PanGestureRecognizer*>(&other) != nullptr;
    return pan ? !enableScrollGesture_ : true;
}

OpenGlPoint QuorvelMapEngineSceneView::normalisedOpenGlPoint(ScreenPoint translation) const {
    return MapGestureArithmetic::normalisedOpenGlPoint(cameraProjection_.get(), translation);
}

void QuorvelMapEngineSceneView::performMapScroll(double scrollX, double scrollY) {
    if ((scrollX == 0 && scrollY == 0) || !cameraProjection_) {
        return;
    }
    OpenGlPoint offset = normalisedOpenGlPoint({scrollX, scrollY});
    WorldMapPoint target = cameraProjection_->cameraTargetMapPoint();
    target.x += offset.x;
    target.y += offset.y;
    moveEngineCamera(*this, target, cameraProjection_->mapRotation(),
                     cameraProjection_->mapViewingAngle(), cameraProjection_->mapZoom(), true,
                     false);
}

// Pinch, rotation, pan, tap and double tap leave everything alone, their recognisers'
// values included, while there is no camera or a marker is dragged.

void QuorvelMapEngineSceneView::pinchGesture(ui::PinchGestureRecognizer& recognizer) {
    if (!cameraProjection_ || draggingMarker_) {
        return;
    }
    if (enableZoomGesture_) {
        float zoom = MapGestureArithmetic::pinchedZoom(*cameraProjection_, recognizer.scale());
        moveEngineCamera(*this, cameraProjection_->cameraTargetMapPoint(),
                         cameraProjection_->mapRotation(), cameraProjection_->mapViewingAngle(),
                         zoom, true, false);
    }
    // Every step handles the change since the previous one.
    recognizer.setScale(1.0);
}

void QuorvelMapEngineSceneView::rotationGesture(ui::RotationGestureRecognizer& recognizer) {
    if (!cameraProjection_ || draggingMarker_) {
        return;
    }
    if (enableRotationGesture_) {
        double rotation = MapGestureArithmetic::rotatedRotation(cameraProjection_->mapRotation(),
                                                                recognizer.rotation());
        moveEngineCamera(*this, cameraProjection_->cameraTargetMapPoint(), rotation,
                         cameraProjection_->mapViewingAngle(), cameraProjection_->mapZoom(), true,
                         false);
    }
    recognizer.setRotation(0);
}

void QuorvelMapEngineSceneView::panGesture(ui::PanGestureRecognizer& recognizer) {
    if (!cameraProjection_ || draggingMarker_) {
        return;
    }
    cg::Point translation = recognizer.translationInView(this);
    cg::Point velocity = recognizer.velocityInView(this);
    switch (MapGestureArithmetic::panStep(recognizer.numberOfTouches(), translation, velocity,
                                          enableScrollGesture_, enableTiltGesture_)) {
        case MapGestureArithmetic::PanStep::Scroll:
            performMapScroll(translation.x, translation.y);
            break;
        case MapGestureArithmetic::PanStep::Tilt:
            moveEngineCamera(*this, cameraProjection_->cameraTargetMapPoint(),
                             cameraProjection_->mapRotation(),
                             MapGestureArithmetic::tiltedViewingAngle(
                                 cameraProjection_->mapViewingAngle(), translation.y),
                             cameraProjection_->mapZoom(), true, false);
            break;
        case MapGestureArithmetic::PanStep::None:
            break;
    }
    recognizer.setTranslation({0, 0}, this);
}

void QuorvelMapEngineSceneView::doubleTapGesture(ui::TapGestureRecognizer&) {
    if (!cameraProjection_ || draggingMarker_) {
        return;
    }
    // The gesture switches do not apply to the double tap.
    moveEngineCamera(*this, cameraProjection_->cameraTargetMapPoint(),
                     cameraProjection_->mapRotation(), cameraProjection_->mapViewingAngle(),
                     cameraProjection_->mapZoom() + 1.0f, true, true);
}

void QuorvelMapEngineSceneView::tappingGesture(ui::TapGestureRecognizer& recognizer) {
    if (!cameraProjection_ || draggingMarker_) {
        return;
    }
    cg::Point location = recognizer.locationInView(this);
    for (const auto& node : elementNodesAt(*this, location)) {
        if (auto marker = std::dynamic_pointer_cast<MarkerNode>(node)) {
            if (!marker->tappable()) {
                continue;
            }
            auto listener = delegate();
            if (listener && listener->mapViewDidTapMarker(marker)) {
                return;
            }
            // Not handled: the camera centres the marker. A marker without valid
            // coordinate has nowhere to go.
            if (cl::LocationCoordinate2DIsValid(marker->coordinate())) {
                WorldMapPoint target =
                    GeoUtils::convertCoordinateToMaxZoomMap(Coordinate::from(marker->coordinate()));
                moveEngineCamera(*this, target, cameraProjection_->mapRotation(),
                                 cameraProjection_->mapViewingAngle(), cameraProjection_->mapZoom(),
                                 false, true);
            }
            return;
        }
        if (auto overlay = std::dynamic_pointer_cast<QuorvelMapOverlay>(node)) {
            if (!overlay->tappable()) {
                continue;
            }
            if (auto listener = delegate()) {
                listener->mapViewDidTapAtOverlay(overlay);
            }
            return;
        }
    }
    if (auto listener = delegate()) {
        listener->mapViewDidTapAt(cameraProjection_->worldCoordinateFor(location));
    }
}

void QuorvelMapEngineSceneView::longPressGesture(ui::LongPressGestureRecognizer& recognizer) {
    if (!cameraProjection_) {
        return;
    }
    cg::Point location = recognizer.locationInView(this);
    GestureState state = recognizer.state();

    if (draggingMarker_ && !endsTheGesture(state)) {
        cg::Point last = lastDraggingPoint_.value_or(location);
        cg::Point delta{location.x - last.x, location.y - last.y};
        if (delta.x != 0 || delta.y != 0) {
            // A marker never placed has no scene offset and stays where it is.
            if (std::optional<OpenGlPoint> position = draggingMarker_->markerPosition()) {
                // The marker moves with the finger: the map offset of the opposite
                // translation, as the map would scroll the other way.
                OpenGlPoint offset = normalisedOpenGlPoint({-delta.x, -delta.y});
                OpenGlPoint moved{position->x + offset.x, position->y + offset.y};
                draggingMarker_->setMarkerPosition(moved);
                scn::Vector3 shown = draggingMarker_->position();
                shown.x() = static_cast<float>(moved.x);
                shown.y() = static_cast<float>(-moved.y);
                draggingMarker_->setPosition(shown);
            }
            if (auto listener = delegate()) {
                listener->mapViewDidDragMarker(draggingMarker_);
            }
        }
        lastDraggingPoint_ = location;
        return;
    }
    if (draggingMarker_) {
        if (auto listener = delegate()) {
            listener->mapViewDidEndDraggingMarker(draggingMarker_);
        }
        draggingMarker_.reset();
        lastDraggingPoint_.reset();
        return;
    }
    // A drag begins only while the press goes on: begun as the finger lifts, nothing
    // would ever end it.
    if (state == GestureState::Began || state == GestureState::Changed) {
        for (const auto& node : elementNodesAt(*this, location)) {
            auto marker = std::dynamic_pointer_cast<MarkerNode>(node);
            if (marker && marker->isDraggable()) {
                draggingMarker_ = marker;
                lastDraggingPoint_ = location;
                if (auto listener = delegate()) {
                    listener->mapViewDidBeginDraggingMarker(marker);
                }
                return;
            }
        }
    }
    if (state == GestureState::Ended) {
        if (auto listener = delegate()) {
            listener->mapViewDidLongPressAt(cameraProjection_->worldCoordinateFor(location));
        }
    }
}
