// Zoom limits, the camera for a new level plan, and the rules applied when the camera
// comes to rest (zoom limits first, then the level-plan bounds).
#include <cmath>

#include "Platform/mk/MapPoint.h"
#include "Platform/ui/Screen.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorGeometry.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"

namespace {

// The far-right corner of a backend without usable projection reads -180 in a part.
constexpr double kUnusableCornerValue = -180.0;

// The value of `candidates` closest to one of `references`, with that reference; a later
// candidate replaces the best only when strictly closer.
struct ClosestPair {
    double value = 0.0;
    double reference = 0.0;
};

// Starts from the first candidate against the first reference and checks every pair, that one
// included. Example: candidates {1, 5, 9, 3} against references {4, 10}. The start is 1 against 4,
// at distance 3. Then 5 against 4, at distance 1, wins. Later, 9 against 10 and 3 against 4 tie at
// 1 and do not replace it, so the result is value 5 with reference 4.
ClosestPair closestPair(const double (&candidates)[4], const double (&references)[2]) {
    ClosestPair best{candidates[0], references[0]};
    double bestDistance = std::abs(candidates[0] - references[0]);
    for (const double candidate : candidates) {
        for (const double reference : references) {
            const double distance = std::abs(candidate - reference);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {candidate, reference};
            }
        }
    }
    return best;
}

}  // namespace

void QVLIndoorMapCoreView::setMinZoomLevel(float zoom) {
    minZoomLevel_ = zoom;
    updateMapViewWrapperZoomLevels();
}

void QVLIndoorMapCoreView::setMaxZoomLevel(float zoom) {
    maxZoomLevel_ = zoom;
    updateMapViewWrapperZoomLevels();
}

void QVLIndoorMapCoreView::updateMapViewWrapperZoomLevels() {
    if (mapViewWrapper_) {
        // The backend gets limits one level wider than the view's own; for example 15 and 21
        // become 14 and 22. The camera may therefore pass a limit by up to one level before
        // applyZoomLimitsAtRest animates it back.
        mapViewWrapper_->setMinZoomLevel(minZoomLevel_ - 1.0f, maxZoomLevel_ + 1.0f);
    }
}

// --- Camera for a new plan -------------------------------------------------------------------

double QVLIndoorMapCoreView::fitZoomForLevelPlan() const {
    // A view not yet laid out is measured with the main screen's size instead, one side at a time:
    // a zero width takes the screen width, and a zero height takes the screen height.
    const cg::Rect screen = ui::Screen::main().bounds();
    double width = bounds().size.width;
    double height = bounds().size.height;
    if (width == 0.0) {
        width = screen.size.width;
    }
    if (height == 0.0) {
        height = screen.size.height;
    }
    const mk::MapPoint northEast = mk::MapPointForCoordinate(northEastLevelPlanCoordinate_);
    const mk::MapPoint southWest = mk::MapPointForCoordinate(southWestLevelPlanCoordinate_);
    const double dx = std::abs(northEast.x - southWest.x);
    const double dy = std::abs(northEast.y - southWest.y);
    // Example: a 400 by 800 view over a plan 200 by 100 map points wide gives ratios 2 and 8. The
    // smaller ratio, 2, fits both sides, so the zoom is 20 + log2(2) = 21.
    const double ratioX = width / dx;
    const double ratioY = height / dy;
    // One ratio that is not a number leaves the other; a plan of zero size gives an
    // infinite zoom, which the zoom limits bring back at camera rest.
    double ratio = std::fmin(ratioX, ratioY);
    // Map points are zoom-20 units.
    return 20.0 + std::log2(ratio);
}

QVLIndoorMapSDKCameraWrapperPtr QVLIndoorMapCoreView::defaultCameraPositionForLevelPlan() {
    // An invalid initial target falls back to the plan's midpoint, taken in map points rather than
    // by averaging latitude and longitude.
    cl::LocationCoordinate2D target = initialMapViewCameraTargetCoordinate_;
    if (!cl::LocationCoordinate2DIsValid(target)) {
        const mk::MapPoint northEast = mk::MapPointForCoordinate(northEastLevelPlanCoordinate_);
        const mk::MapPoint southWest = mk::MapPointForCoordinate(southWestLevelPlanCoordinate_);
        target = mk::CoordinateForMapPoint(
            {(northEast.x + southWest.x) / 2.0, (northEast.y + southWest.y) / 2.0});
    }
    double zoom = defaultZoomLevel_;
    // A negative initial zoom counts as unset. In that case the fitted zoom is used when fitting
    // is on, else the default zoom.
    if (initialMapViewCameraZoomLevel_ >= 0.0f) {
        zoom = initialMapViewCameraZoomLevel_;
    } else if (fitToLevelPlanBounds_) {
        zoom = fitZoomForLevelPlan();
    }
    // Only a positive initial heading is used; zero and negative headings give a bearing of 0.
    const double bearing = initialMapViewCameraHeading_ > 0.0 ? initialMapViewCameraHeading_ : 0.0;
    return QVLIndoorMapSDKWrapperHelper::cameraWithTarget(target, zoom, bearing);
}

// --- Camera rest ---------------------------------------------------------------------------

void QVLIndoorMapCoreView::applyCameraRestRules(
    const QVLIndoorMapSDKCameraWrapperPtr& restingCamera) {
    // Works on the adapter's current camera. The resting camera passed in is used only for its
    // target, and only when the far-right corner is unusable.
    if (!mapViewWrapper_) {
        return;
    }
    const QVLIndoorMapSDKCameraWrapperPtr camera = mapViewWrapper_->camera();
    if (!camera) {
        return;
    }
    // A zoom correction ends this pass without checking the plan bounds.
    if (applyZoomLimitsAtRest(camera)) {
        return;
    }
    applyPlanBoundsAtRest(camera, restingCamera);
}

bool QVLIndoorMapCoreView::applyZoomLimitsAtRest(const QVLIndoorMapSDKCameraWrapperPtr& camera) {
    if (camera->zoom() < minZoomLevel_) {
        applyZoomRestRule(camera, minZoomLevel_);
        return true;
    }
    if (camera->zoom() > maxZoomLevel_) {
        applyZoomRestRule(camera, maxZoomLevel_);
        return true;
    }
    return false;
}

void QVLIndoorMapCoreView::applyZoomRestRule(const QVLIndoorMapSDKCameraWrapperPtr& camera,
                                             float zoom) {
    // Keeps the target, bearing and tilt; only the zoom changes.
    mapViewWrapper_->animateToCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
        camera->target(), zoom, camera->bearing(), camera->viewingAngle()));
}

void QVLIndoorMapCoreView::applyPlanBoundsAtRest(
    const QVLIndoorMapSDKCameraWrapperPtr& camera,
    const QVLIndoorMapSDKCameraWrapperPtr& restingCamera) {
    const double allowedDistance = maximumAllowedScrollingDistanceFromLevelPlanBounds_;
    // A distance of zero hands the bounds to the backend. The north-east bound is set first, and
    // the south-west bound follows only when the backend then reports a valid north-east bound; in
    // that case the pass ends. Otherwise the checks below run as for a positive distance.
    if (allowedDistance == 0.0) {
        // The backend keeps the target inside the plan.
        mapViewWrapper_->setCameraTargetNorthEastBounds(northEastLevelPlanCoordinate_);
        if (cl::LocationCoordinate2DIsValid(mapViewWrapper_->cameraTargetNorthEastBounds())) {
            mapViewWrapper_->setCameraTargetSouthWestBounds(southWestLevelPlanCoordinate_);
            return;
        }
    }
    // A negative distance turns the bounds rule off. The rule also waits until rotation and tilt
    // animations are allowed.
    if (allowedDistance < 0.0 || !readyToAnimateCameraRotationAndViewingAngleUpdates_) {
        return;
    }

    const cl::LocationCoordinate2D visible[4] = {
        mapViewWrapper_->cameraProjectionNearLeft(), mapViewWrapper_->cameraProjectionFarLeft(),
        mapViewWrapper_->cameraProjectionFarRight(), mapViewWrapper_->cameraProjectionNearRight()};
    const cl::LocationCoordinate2D farRight = visible[2];
    // Each part of the far-right corner is judged on its own; the corner counts as usable only
    // when both parts are known.
    const bool farRightLatitudeKnown = farRight.latitude != kUnusableCornerValue;
    const bool farRightLongitudeKnown = farRight.longitude != kUnusableCornerValue;
    const bool farRightUsable = farRightLatitudeKnown && farRightLongitudeKnown;
    const std::vector<cl::LocationCoordinate2D> planRing =
        QVLWendmoorGeometry::createPolygonFromCoordinates(northEastLevelPlanCoordinate_,
                                                          southWestLevelPlanCoordinate_);

    bool inside = false;
    // Without a usable corner, only the resting camera's target is tested against the plan ring;
    // with one, the four visible corners are tested against it.
    if (!farRightUsable) {
        const cl::LocationCoordinate2D target =
            restingCamera ? restingCamera->target() : cl::kLocationCoordinate2DInvalid;
        inside = QVLWendmoorGeometry::polygon(planRing.data(), planRing.size(), target);
    } else {
        inside = QVLWendmoorGeometry::polygon(visible, 4, planRing.data(), 4);
    }
    if (inside) {
        return;
    }

    double gap = 0.0;
    // The gap is measured only with a usable corner and a distance of at least 1; otherwise it
    // stays 0. Latitude and longitude are paired separately. The corner latitude nearest a plan
    // edge and the corner longitude nearest a plan edge form one point, and the matching plan
    // edges form another. The gap is the distance between these two points.
    if (farRightUsable && allowedDistance >= 1.0) {
        const double planLatitudes[2] = {northEastLevelPlanCoordinate_.latitude,
                                         southWestLevelPlanCoordinate_.latitude};
        const double planLongitudes[2] = {northEastLevelPlanCoordinate_.longitude,
                                          southWestLevelPlanCoordinate_.longitude};
        const double cornerLatitudes[4] = {visible[0].latitude, visible[1].latitude,
                                           visible[2].latitude, visible[3].latitude};
        const double cornerLongitudes[4] = {visible[0].longitude, visible[1].longitude,
                                            visible[2].longitude, visible[3].longitude};
        const ClosestPair latitude = closestPair(cornerLatitudes, planLatitudes);
        const ClosestPair longitude = closestPair(cornerLongitudes, planLongitudes);
        gap = QVLWendmoorGeometry::distanceBetween({latitude.value, longitude.value},
                                                   {latitude.reference, longitude.reference});
    }
    // The camera stays when some far-right part is known and the gap is below the allowed
    // distance; with both parts at -180 it is always recentred. Example: with 50 allowed, a gap of
    // 30 keeps the camera and a gap of 80 recentres it.
    if ((farRightLatitudeKnown || farRightLongitudeKnown) && gap < allowedDistance) {
        return;
    }
    // The centre is a plain average of latitude and longitude; the recentring keeps zoom, bearing
    // and tilt.
    const cl::LocationCoordinate2D planCentre{
        (northEastLevelPlanCoordinate_.latitude + southWestLevelPlanCoordinate_.latitude) / 2.0,
        (northEastLevelPlanCoordinate_.longitude + southWestLevelPlanCoordinate_.longitude) / 2.0};
    mapViewWrapper_->animateToCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(
        planCentre, camera->zoom(), camera->bearing(), camera->viewingAngle()));
}
