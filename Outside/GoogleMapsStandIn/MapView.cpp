/*
 * Keeps the map's camera, moves it at once or by a timed animation, and reports each move to the
 * delegate. setCamera and animateToCameraPosition refuse unusable cameras and pass the rest
 * through constrained. moveCamera stores the camera, then calls contentChanged and
 * reportCameraChange. contentChanged merges any number of changes into one main-queue request to
 * the elements. The reporting shares moving_, idleGeneration_, animationTimer_ and
 * activeGestures_, so idle is reported only after the last change, when no animation or gesture is
 * running.
 */
#include "Outside/GoogleMapsStandIn/MapView.h"

#include <algorithm>
#include <cmath>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/WebMercator.h"
#include "Platform/dispatch/Queue.h"

namespace googlemaps {

namespace {

// Linear blend: fraction 0 gives from, 1 gives to and 0.5 the midpoint.
double interpolate(double from, double to, double fraction) {
    return from + (to - from) * fraction;
}

// The way from one bearing to another that turns less than half a turn.
double bearingStep(double from, double to) {
    // fmod keeps the sign of its first argument, so the difference starts in (-360, 360) and the
    // branches fold it into [-180, 180]. Example: from 350 to 10, fmod(-340, 360) is -340, plus
    // 360 gives 20, a turn through north.
    double difference = std::fmod(to - from, 360.0);
    if (difference > 180.0) {
        difference -= 360.0;
    } else if (difference < -180.0) {
        difference += 360.0;
    }
    return difference;
}

// NaN or infinity in zoom, bearing or viewing angle, or an invalid target, makes the camera
// unusable.
bool isUsableCamera(const GMSCameraPosition& camera) {
    return cl::LocationCoordinate2DIsValid(camera.target()) && std::isfinite(camera.zoom()) &&
           std::isfinite(camera.bearing()) && std::isfinite(camera.viewingAngle());
}

}  // namespace

std::shared_ptr<MapView> MapView::create(const cg::Rect& frame) {
    return ui::View::make<MapView>(frame);
}

// The animation timer repeats, so it is cancelled here rather than left firing into a dead weak
// pointer.
MapView::~MapView() {
    if (animationTimer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(animationTimer_);
    }
}

void MapView::initialise(const cg::Rect& frame) {
    GMSMapView::initialise(frame);
    setClipsToBounds(true);
    setupGestureRecognizers();
}

// shared_from_this needs the view to be owned by a shared_ptr already, so this works only on views
// built through create.
std::shared_ptr<MapView> MapView::self() {
    return std::static_pointer_cast<MapView>(shared_from_this());
}

std::shared_ptr<const MapProjection> MapView::mapProjection() const {
    if (!camera_) {
        return nullptr;
    }
    return std::make_shared<const MapProjection>(*camera_, bounds().size, padding_);
}

GMSCameraPosition MapView::constrained(const GMSCameraPosition& camera) const {
    cl::LocationCoordinate2D target = camera.target();
    // Target bounds are applied first, then the Mercator latitude limit, so bounds wider than the
    // projection still cannot reach the poles.
    if (cameraTargetBounds_) {
        target.latitude = std::clamp(target.latitude, cameraTargetBounds_->southWest().latitude,
                                     cameraTargetBounds_->northEast().latitude);
        target.longitude = std::clamp(target.longitude, cameraTargetBounds_->southWest().longitude,
                                      cameraTargetBounds_->northEast().longitude);
    }
    target.latitude =
        std::clamp(target.latitude, -WebMercator::kMaxLatitude, WebMercator::kMaxLatitude);
    // setMinZoom keeps minZoom_ <= maxZoom_, so this clamp always has an ordered range.
    const float zoom = std::clamp(camera.zoom(), minZoom_, maxZoom_);
    const double viewingAngle = std::clamp(camera.viewingAngle(), 0.0, 90.0);
    // The bearing is folded into [0, 360): -90 gives 270 and 725 gives 5.
    double bearing = std::fmod(camera.bearing(), 360.0);
    if (bearing < 0) {
        bearing += 360.0;
    }
    return {target, zoom, bearing, viewingAngle};
}

void MapView::setCamera(const GMSCameraPositionPtr& camera) {
    // A camera that is no place (null, NaN, invalid target) is refused rather than drawn.
    if (!camera || !isUsableCamera(*camera)) {
        return;
    }
    // A running animation is stopped first; otherwise its next tick would overwrite the camera
    // just set.
    stopCameraAnimation();
    moveCamera(constrained(*camera), false);
    reportIdleWhenSettled();
}

void MapView::animateToCameraPosition(const GMSCameraPositionPtr& camera) {
    if (!camera || !isUsableCamera(*camera)) {
        return;
    }
    // With no camera yet there is nothing to animate from, so the move happens at once.
    if (!camera_) {
        setCamera(camera);
        return;
    }
    stopCameraAnimation();
    // The start is the camera now shown, so a new animation begun mid-way continues from where the
    // last one stopped.
    animationStart_ = *camera_;
    animationEnd_ = constrained(*camera);
    animationStartTime_ = dispatch::RunLoop::main().now();
    // The repeating timer holds only a weak pointer, so it does not keep the view alive.
    std::weak_ptr<MapView> weak = self();
    animationTimer_ =
        dispatch::RunLoop::main().scheduleTimer(kAnimationStep, kAnimationStep, [weak] {
            if (auto view = weak.lock()) {
                view->animationStep();
            }
        });
}

void MapView::animationStep() {
    // A tick that arrives after stopCameraAnimation cleared the endpoints does nothing.
    if (!animationStart_ || !animationEnd_) {
        return;
    }
    const double elapsed = dispatch::RunLoop::main().now() - animationStartTime_;
    // Example: 0.15 s after the start of a 0.3 s move gives 0.5; a late tick past 0.3 s gives 1.
    const double fraction = std::clamp(elapsed / kAnimationDuration, 0.0, 1.0);
    const auto& a = *animationStart_;
    const auto& b = *animationEnd_;
    // The target moves evenly on the map (in world points), not in degrees.
    const cg::Point from = WebMercator::pointForCoordinate(a.target(), 0);
    const cg::Point to = WebMercator::pointForCoordinate(b.target(), 0);
    const cg::Point at{interpolate(from.x, to.x, fraction), interpolate(from.y, to.y, fraction)};
    // The bearing moves along the shorter turn: from 350 to 10 at fraction 0.5 gives 360, which
    // constrained folds to 0.
    const GMSCameraPosition step(WebMercator::coordinateForPoint(at, 0),
                                 static_cast<float>(interpolate(a.zoom(), b.zoom(), fraction)),
                                 a.bearing() + bearingStep(a.bearing(), b.bearing()) * fraction,
                                 interpolate(a.viewingAngle(), b.viewingAngle(), fraction));
    // The last step lands exactly on b, which is already constrained. Middle steps are constrained
    // again because the bearing may leave [0, 360).
    moveCamera(fraction >= 1.0 ? b : constrained(step), false);
    if (fraction >= 1.0) {
        // The timer is cancelled before the idle report, because reportIdleWhenSettled does
        // nothing while animationTimer_ is nonzero.
        stopCameraAnimation();
        reportIdleWhenSettled();
    }
}

void MapView::stopCameraAnimation() {
    if (animationTimer_ != 0) {
        dispatch::RunLoop::main().cancelTimer(animationTimer_);
        // A nonzero id counts as an animation under way, both here and in queued idle tasks, so
        // the id must be reset.
        animationTimer_ = 0;
    }
    animationStart_.reset();
    animationEnd_.reset();
}

void MapView::moveCamera(const GMSCameraPosition& camera, bool fromGesture) {
    // A new object each time, so camera pointers already handed out keep the value they had.
    camera_ = std::make_shared<const GMSCameraPosition>(camera);
    contentChanged();
    reportCameraChange(fromGesture);
}

void MapView::contentChanged() {
    // While a request is queued, later changes add nothing. A view outside a window asks nothing;
    // didMoveToWindow asks again when it gains one.
    if (contentRequestPending_ || !window()) {
        return;
    }
    contentRequestPending_ = true;
    std::weak_ptr<MapView> weak = self();
    dispatch::asyncMain([weak] {
        if (auto view = weak.lock()) {
            // The flag is cleared before the elements are asked, so a change made while they are
            // asked queues a fresh request.
            view->contentRequestPending_ = false;
            view->requestShownContent();
        }
    });
}

void MapView::requestShownContent() {
    const auto projection = mapProjection();
    if (!projection || !window()) {
        return;
    }
    // Elements may leave the map while they are asked.
    const auto elements = elements_;
    for (const auto& element : elements) {
        element->requestContent(*projection);
    }
}

void MapView::didMoveToWindow() {
    GMSMapView::didMoveToWindow();
    contentChanged();
}

void MapView::layoutSubviews() {
    GMSMapView::layoutSubviews();
    contentChanged();
}

void MapView::reportCameraChange(bool fromGesture) {
    std::weak_ptr<MapView> weak = self();
    // starts is true only for the first change since the last idle, so will-move goes out once per
    // move.
    const bool starts = !moving_;
    moving_ = true;
    // Each change bumps the generation, so an idle task queued before it finds a different number
    // and drops out.
    ++idleGeneration_;
    dispatch::asyncMain([weak, starts, fromGesture] {
        auto view = weak.lock();
        if (!view) {
            return;
        }
        auto delegate = view->delegate();
        if (!delegate) {
            return;
        }
        if (starts) {
            delegate->mapViewWillMove(*view, fromGesture);
        }
        // The camera is read when the task runs, so several queued tasks may all report the latest
        // camera.
        delegate->mapViewDidChangeCameraPosition(*view, view->camera());
    });
}

void MapView::reportIdleWhenSettled() {
    // Nothing is reported while still moving; animationStep calls this again once the animation
    // ends.
    if (!moving_ || animationTimer_ != 0 || activeGestures_ > 0) {
        return;
    }
    std::weak_ptr<MapView> weak = self();
    const auto generation = idleGeneration_;
    dispatch::asyncMain([weak, generation] {
        auto view = weak.lock();
        // A later change (or a move still under way) reports its own rest.
        if (!view || generation != view->idleGeneration_ || view->animationTimer_ != 0 ||
            view->activeGestures_ > 0) {
            return;
        }
        // moving_ is cleared only here, so the next change after idle sends will-move again.
        view->moving_ = false;
        if (auto delegate = view->delegate()) {
            delegate->mapViewIdleAtCameraPosition(*view, view->camera());
        }
    });
}

void MapView::setPadding(cg::EdgeInsets padding) {
    padding_ = padding;
    contentChanged();
}

void MapView::setMinZoom(float minZoom, float maxZoom) {
    // Limits that cross, or are no numbers, are refused: the camera keeps the old ones.
    if (!(minZoom <= maxZoom)) {
        return;
    }
    minZoom_ = minZoom;
    maxZoom_ = maxZoom;
    // Calling setCamera again re-runs constrained, pulling the zoom into the new limits, and stops
    // any animation.
    if (camera_ && (camera_->zoom() < minZoom_ || camera_->zoom() > maxZoom_)) {
        setCamera(camera_);
    }
}

void MapView::setCameraTargetBounds(const std::optional<GMSCoordinateBounds>& bounds) {
    cameraTargetBounds_ = bounds;
    // Removing the bounds moves nothing; new bounds move the camera only if its target lies
    // outside them.
    if (camera_ && bounds && !bounds->containsCoordinate(camera_->target())) {
        setCamera(camera_);
    }
}

void MapView::setMapType(GMSMapViewType mapType) {
    // Any value outside the range from kGMSTypeNormal to kGMSTypeNone falls back to
    // kGMSTypeNormal.
    mapType_ = mapType >= kGMSTypeNormal && mapType <= kGMSTypeNone ? mapType : kGMSTypeNormal;
    contentChanged();
}

void MapView::addElement(std::shared_ptr<MapElement> element) {
    if (!element) {
        return;
    }
    // Removing first keeps each element on the map once, and moves a re-added one to the end of
    // the order.
    removeElement(*element);
    elements_.push_back(std::move(element));
    contentChanged();
}

void MapView::removeElement(const MapElement& element) {
    // Elements are matched by address; removing one not on the map still asks for content.
    std::erase_if(elements_, [&](const auto& e) { return e.get() == &element; });
    contentChanged();
}

}  // namespace googlemaps
