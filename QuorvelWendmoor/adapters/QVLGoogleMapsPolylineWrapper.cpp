/*
 * Adapts one Google Maps polyline. Width, colour and path map straight onto the SDK line.
 * Gradients and dashes become SDK style spans, built from the stroke colour and the stored
 * gradient, and for dashes also from span lengths the host computes. setStrokeGradient and
 * setDashed store their value before touching the SDK, so both are kept even while no SDK line
 * exists.
 */
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPolylineWrapper.h"

#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsPathConversion.h"
#include "QuorvelWendmoor/adapters/QVLPolylineStrokeStyle.h"

std::shared_ptr<QVLGoogleMapsPolylineWrapper> QVLGoogleMapsPolylineWrapper::create() {
    auto sdkClass = GMSPolyline::publishedClass();
    auto wrapper = std::make_shared<QVLGoogleMapsPolylineWrapper>(
        sdkClass ? sdkClass->polylineWithPath(nullptr) : nullptr);
    wrapper->setTappable(false);
    return wrapper;
}

QVLGoogleMapsPolylineWrapper::QVLGoogleMapsPolylineWrapper(GMSPolylinePtr polyline)
    : QVLGoogleMapsOverlayWrapper(polyline), polyline_(std::move(polyline)) {}

double QVLGoogleMapsPolylineWrapper::strokeWidth() const {
    return polyline_ ? polyline_->strokeWidth() : 0.0;
}

void QVLGoogleMapsPolylineWrapper::setStrokeWidth(double strokeWidth) {
    if (polyline_) {
        polyline_->setStrokeWidth(strokeWidth);
    }
}

std::optional<cg::Color> QVLGoogleMapsPolylineWrapper::strokeColor() const {
    if (!polyline_) {
        return std::nullopt;
    }
    return polyline_->strokeColor();
}

void QVLGoogleMapsPolylineWrapper::setStrokeColor(const std::optional<cg::Color>& strokeColor) {
    if (polyline_) {
        // No colour is written as the clear colour.
        polyline_->setStrokeColor(strokeColor.value_or(cg::Color::clear()));
    }
}

std::vector<cl::LocationPtr> QVLGoogleMapsPolylineWrapper::locations() const {
    return polyline_ ? QVLGoogleMapsPathConversion::locationsOfPath(polyline_->path())
                     : std::vector<cl::LocationPtr>{};
}

void QVLGoogleMapsPolylineWrapper::setLocations(std::vector<cl::LocationPtr> locations) {
    if (polyline_) {
        polyline_->setPath(QVLGoogleMapsPathConversion::pathOfLocations(locations));
    }
}

GMSStrokeStylePtr QVLGoogleMapsPolylineWrapper::styleForPolyline() const {
    const auto style = QVLPolylineStrokeStyle::styleForPolyline(strokeColor(), strokeGradient_);
    // A gradient span runs from the start to the end colour; otherwise there is one solid span of
    // the start colour.
    return style.isGradient() ? GMSStrokeStyle::gradientFromColor(style.startColor, *style.endColor)
                              : GMSStrokeStyle::solidColor(style.startColor);
}

void QVLGoogleMapsPolylineWrapper::setSingleSpanOfPolylineStyle() {
    if (polyline_) {
        polyline_->setSpans({GMSStyleSpan::spanWithStyle(styleForPolyline())});
    }
}

void QVLGoogleMapsPolylineWrapper::setStrokeGradient(std::vector<cg::Color> strokeGradient) {
    strokeGradient_ = std::move(strokeGradient);
    // An empty gradient is stored but leaves the SDK line as it is.
    if (strokeGradient_.empty()) {
        return;
    }
    // A single colour acts as a plain stroke colour: {c} behaves as setStrokeColor(c) and leaves
    // the spans alone.
    if (strokeGradient_.size() == 1) {
        setStrokeColor(strokeGradient_.front());
        return;
    }
    setSingleSpanOfPolylineStyle();
}

void QVLGoogleMapsPolylineWrapper::setDashed(bool dashed) {
    dashed_ = dashed;
    if (!polyline_) {
        return;
    }
    const auto mapWrapper = googleMapsWrapper();
    const auto host = mapWrapper ? mapWrapper->googleMapsHost() : nullptr;
    // Dashes alternate the line's style with a clear span, each kDashLength long, as spans the
    // host computes for the path as it is at this call.
    if (dashed && host) {
        auto spans = host->googleMapsStyleSpansForPath(
            polyline_->path(), {styleForPolyline(), GMSStrokeStyle::solidColor(cg::Color::clear())},
            {kDashLength, kDashLength}, kDashLengthKind);
        if (spans) {
            polyline_->setSpans(std::move(*spans));
            return;
        }
    }
    // With no host, no dash, or no spans from the host, a stored gradient gets its single span
    // back; otherwise the spans are cleared.
    if (!strokeGradient_.empty()) {
        setSingleSpanOfPolylineStyle();
    } else {
        polyline_->setSpans({});
    }
}
