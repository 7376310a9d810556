/*
 * Draws a marker's icon, or a shared default pin, at its position and hit-tests the same shape.
 * Each setter calls changed(). Inside an animated ui::Transaction, setPosition and setRotation
 * record the value then shown, with the run-loop time and duration. presentedPosition and
 * presentedRotation blend from that value to the new one. draw and containsPoint both use these
 * presented values, so the tappable area follows the drawn picture during an animation.
 */
#include "Outside/GoogleMapsStandIn/Marker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/ImageContext.h"
#include "Platform/ui/Transaction.h"

namespace googlemaps {

std::shared_ptr<Marker> Marker::create(cl::LocationCoordinate2D position) {
    auto marker = std::make_shared<Marker>();
    marker->position_ = position;
    marker->setTappable(true);
    return marker;
}

gfx::ImagePtr Marker::defaultImage(const std::optional<cg::Color>& color) {
    const cg::Color fill = color.value_or(cg::Color::rgba(0.92, 0.26, 0.21));
    gfx::ImageContext imageContext({24, 36}, false, 2.0);
    auto& context = imageContext;
    // A pin: a round head over a point at the bottom middle.
    cg::Path pin;
    // The tip sits at the bottom middle, where the default ground anchor (0.5, 1.0) falls: 0.5 ×
    // 24 = 12 and 1.0 × 36 = 36.
    pin.moveTo({12, 35});
    pin.curveTo({9, 26}, {1, 20}, {1, 12});
    pin.curveTo({1, 5}, {6, 1}, {12, 1});
    pin.curveTo({18, 1}, {23, 5}, {23, 12});
    pin.curveTo({23, 20}, {15, 26}, {12, 35});
    pin.close();
    context.setFillColor(fill);
    context.fillPath(pin);
    context.setStrokeColor(cg::Color::grey(0.0, 0.35));
    context.setLineWidth(1.0);
    context.strokePath(pin);
    context.setFillColor(cg::Color::grey(0.0, 0.35));
    // A dark dot centred at (12, 12), the middle of the round head.
    context.fillEllipse({8, 8, 8, 8});
    return imageContext.makeImage();
}

double Marker::animationFraction(double start, double duration) const {
    // A zero or negative duration counts as finished, so the presented value is the target.
    if (duration <= 0) {
        return 1.0;
    }
    // Example: start 10.0, duration 0.25, now 10.1 gives 0.4.
    return std::clamp((dispatch::RunLoop::main().now() - start) / duration, 0.0, 1.0);
}

void Marker::setPosition(cl::LocationCoordinate2D position) {
    const double duration = ui::Transaction::animationDuration();
    if (duration > 0) {
        // The start is the value shown now, not position_, so a change during a running animation
        // starts from where the marker is shown, with no jump.
        positionAnimation_ = MarkerAnimation<cl::LocationCoordinate2D>{
            presentedPosition(), dispatch::RunLoop::main().now(), duration};
    } else {
        positionAnimation_.reset();
    }
    // The new target is stored only after presentedPosition has read the old one.
    position_ = position;
    changed();
}

cl::LocationCoordinate2D Marker::presentedPosition() const {
    if (!positionAnimation_) {
        return position_;
    }
    // The record stays after t reaches 1, and the blend then simply returns position_; only a
    // change outside an animated transaction clears it.
    const double t = animationFraction(positionAnimation_->start, positionAnimation_->duration);
    const auto from = positionAnimation_->from;
    // Each degree value is blended on its own: from latitude 0 to 10 at t 0.4 gives 4.
    return {from.latitude + (position_.latitude - from.latitude) * t,
            from.longitude + (position_.longitude - from.longitude) * t};
}

void Marker::setRotation(double rotation) {
    const double duration = ui::Transaction::animationDuration();
    if (duration > 0) {
        // Rotation starts from the presented value in the same way as position.
        rotationAnimation_ =
            MarkerAnimation<double>{presentedRotation(), dispatch::RunLoop::main().now(), duration};
    } else {
        rotationAnimation_.reset();
    }
    rotation_ = rotation;
    changed();
}

double Marker::presentedRotation() const {
    if (!rotationAnimation_) {
        return rotation_;
    }
    const double t = animationFraction(rotationAnimation_->start, rotationAnimation_->duration);
    return rotationAnimation_->from + (rotation_ - rotationAnimation_->from) * t;
}

void Marker::setIcon(gfx::ImagePtr icon) {
    icon_ = std::move(icon);
    changed();
}

void Marker::setGroundAnchor(cg::Point anchor) {
    groundAnchor_ = anchor;
    changed();
}

void Marker::setFlat(bool flat) {
    flat_ = flat;
    changed();
}

void Marker::setOpacity(float opacity) {
    opacity_ = opacity;
    changed();
}

gfx::ImagePtr Marker::shownImage() const {
    if (icon_) {
        return icon_;
    }
    // The default pin is drawn once, on the first call without an icon, and then shared by every
    // such marker.
    static const gfx::ImagePtr pin = defaultImage(std::nullopt);
    return pin;
}

double Marker::screenRotationRadians(const MapProjection& projection) const {
    // A flat marker's rotation counts from north, so it turns with the map.
    const double degrees = presentedRotation();
    // A non-finite rotation draws the marker unturned.
    const double radians = std::isfinite(degrees) ? degrees * std::numbers::pi / 180.0 : 0.0;
    return flat_ ? radians + projection.screenRotation() : radians;
}

void Marker::draw(gfx::GraphicsContext& context, const MapProjection& projection, MapView&) {
    const auto position = presentedPosition();
    const auto image = shownImage();
    // !(opacity_ > 0) skips a NaN opacity as well as zero or negative ones.
    if (!image || !cl::LocationCoordinate2DIsValid(position) || !(opacity_ > 0.0f)) {
        return;
    }
    const cg::Point anchor = projection.pointForCoordinate(position);
    const cg::Size size = image->size();
    // The turn is applied after moving to the anchor, so the picture turns around its anchor
    // point.
    context.translateBy(anchor.x, anchor.y);
    context.rotateBy(screenRotationRadians(projection));
    // The picture is offset by the anchor: the 24 × 36 pin with anchor (0.5, 1.0) gets the rect
    // (-12, -36, 24, 36), so its tip lands on the position.
    context.drawImage(
        *image,
        {-groundAnchor_.x * size.width, -groundAnchor_.y * size.height, size.width, size.height},
        gfx::BlendMode::Normal, std::clamp(static_cast<double>(opacity_), 0.0, 1.0));
}

bool Marker::containsPoint(cg::Point point, const MapProjection& projection) const {
    const auto position = presentedPosition();
    const auto image = shownImage();
    if (!image || !cl::LocationCoordinate2DIsValid(position)) {
        return false;
    }
    const cg::Point anchor = projection.pointForCoordinate(position);
    // The point in the picture's own frame: undo the turn around the anchor.
    const double angle = -screenRotationRadians(projection);
    const double dx = point.x - anchor.x;
    const double dy = point.y - anchor.y;
    const double x = dx * std::cos(angle) - dy * std::sin(angle);
    const double y = dx * std::sin(angle) + dy * std::cos(angle);
    const cg::Size size = image->size();
    const double left = -groundAnchor_.x * size.width;
    const double top = -groundAnchor_.y * size.height;
    // Edges count as inside.
    return x >= left && x <= left + size.width && y >= top && y <= top + size.height;
}

}  // namespace googlemaps
