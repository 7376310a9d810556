/*
 * Adapts an engine marker to the marker adapter interface. marker_ and the overlay base hold the
 * same engine marker, set together in the constructor and in setMarker. Each accessor forwards to
 * the marker and falls back to the invalid coordinate, null, zero or false when it is null.
 * iconForColor colours the bundled default pin and keeps a process-wide list of coloured pins,
 * shared by every adapter and guarded by a mutex, holding at most 64 entries.
 */
#include "QuorvelWendmoor/adapters/QVLMapEngineMarkerWrapper.h"

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "QuorvelMapEngine/API/QuorvelMapEngineFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

namespace {

// Coloured default pins kept for reuse.
constexpr std::size_t kMaximumColouredPins = 64;

// A marker without icon at the invalid coordinate, or null when no engine factory is registered.
std::shared_ptr<QuorvelMapMarker> createEngineMarker() {
    auto factory = QuorvelMapEngineFactory::lookup();
    return factory ? factory->createMapMarkerWith(nullptr, cl::kLocationCoordinate2DInvalid)
                   : nullptr;
}

}  // namespace

std::shared_ptr<QVLMapEngineMarkerWrapper> QVLMapEngineMarkerWrapper::create() {
    return createWithMarker(createEngineMarker());
}

std::shared_ptr<QVLMapEngineMarkerWrapper> QVLMapEngineMarkerWrapper::createWithMarker(
    std::shared_ptr<QuorvelMapMarker> marker) {
    return std::make_shared<QVLMapEngineMarkerWrapper>(std::move(marker));
}

// The base copies the pointer before marker_ takes it by move; bases are built first whatever the
// list order.
QVLMapEngineMarkerWrapper::QVLMapEngineMarkerWrapper(std::shared_ptr<QuorvelMapMarker> marker)
    : QVLMapEngineOverlayWrapper(marker), marker_(std::move(marker)) {}

// setOverlay must run before the move, which leaves marker empty.
void QVLMapEngineMarkerWrapper::setMarker(std::shared_ptr<QuorvelMapMarker> marker) {
    setOverlay(marker);
    marker_ = std::move(marker);
}

// Always animated, even for a duration of 0.
void QVLMapEngineMarkerWrapper::animatePositionUpdateTo(cl::LocationCoordinate2D coordinate,
                                                        double duration) {
    if (marker_) {
        marker_->setCoordinate(coordinate, true, duration);
    }
}

// A zero duration means an immediate change: 0.3 gives an animated 0.3 s turn, 0 gives unanimated
// with 0.
void QVLMapEngineMarkerWrapper::animateRotationTo(double rotation, double duration) {
    if (marker_) {
        const bool animated = duration != 0.0;
        marker_->setRotation(rotation, animated, animated ? duration : 0.0);
    }
}

gfx::ImagePtr QVLMapEngineMarkerWrapper::iconForColor(const std::optional<cg::Color>& color) const {
    const auto pin = QVLWendmoorAppearance::imageInWendmoorBundleWithName("default_marker");
    // With no pin image or no colour nothing is cached, and the colouriser's result is returned
    // directly.
    if (!pin || !color) {
        return QVLWendmoorAppearance::colouriseMonochromeImage(pin, color);
    }
    // Every marker of one colour shows one image: colouring is costly, and markers that
    // share their picture share their drawn count badges too.
    static std::mutex mutex;
    static std::vector<std::pair<cg::Color, gfx::ImagePtr>> pinsByColour;
    std::lock_guard lock(mutex);
    // Linear search by colour equality over at most 64 entries.
    for (const auto& [colour, image] : pinsByColour) {
        if (colour == *color) {
            return image;
        }
    }
    // The colouring runs while the lock is held, so a second caller asking for the same colour
    // waits and then finds it rather than colouring it again.
    auto image = QVLWendmoorAppearance::colouriseMonochromeImage(pin, color);
    // A host cycling through endless colours starts the list afresh.
    if (pinsByColour.size() >= kMaximumColouredPins) {
        // The 65th distinct colour clears all 64 entries and then becomes the only one; images
        // already handed out stay valid in their holders.
        pinsByColour.clear();
    }
    pinsByColour.emplace_back(*color, image);
    return image;
}

// Gives the engine's presented coordinate, or the invalid coordinate without a marker.
cl::LocationCoordinate2D QVLMapEngineMarkerWrapper::position() const {
    return marker_ ? marker_->presentedCoordinate() : cl::kLocationCoordinate2DInvalid;
}

void QVLMapEngineMarkerWrapper::setPosition(cl::LocationCoordinate2D position) {
    if (marker_) {
        marker_->setCoordinate(position);
    }
}

gfx::ImagePtr QVLMapEngineMarkerWrapper::icon() const {
    return marker_ ? marker_->markerIcon() : nullptr;
}

void QVLMapEngineMarkerWrapper::setIcon(gfx::ImagePtr icon) {
    if (marker_) {
        marker_->setMarkerIcon(std::move(icon));
    }
}

cg::Point QVLMapEngineMarkerWrapper::groundAnchor() const {
    return marker_ ? marker_->groundAnchor() : cg::Point{};
}

void QVLMapEngineMarkerWrapper::setGroundAnchor(cg::Point groundAnchor) {
    if (marker_) {
        marker_->setGroundAnchor(groundAnchor);
    }
}

bool QVLMapEngineMarkerWrapper::draggable() const {
    return marker_ && marker_->isDraggable();
}

void QVLMapEngineMarkerWrapper::setDraggable(bool draggable) {
    if (marker_) {
        marker_->setIsDraggable(draggable);
    }
}

bool QVLMapEngineMarkerWrapper::flat() const {
    return marker_ && marker_->isFlat();
}

void QVLMapEngineMarkerWrapper::setFlat(bool flat) {
    if (marker_) {
        marker_->setIsFlat(flat);
    }
}

double QVLMapEngineMarkerWrapper::rotation() const {
    return marker_ ? marker_->markerRotation() : 0.0;
}

void QVLMapEngineMarkerWrapper::setRotation(double rotation) {
    if (marker_) {
        marker_->setMarkerRotation(rotation);
    }
}

// The engine's opacity is narrowed to float; 0 without a marker.
float QVLMapEngineMarkerWrapper::opacity() const {
    return marker_ ? static_cast<float>(marker_->opacity()) : 0.0f;
}

void QVLMapEngineMarkerWrapper::setOpacity(float opacity) {
    if (marker_) {
        marker_->setOpacity(opacity);
    }
}
