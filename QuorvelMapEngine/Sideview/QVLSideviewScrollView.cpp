/*
 * Turns a side picture into a zoomable widget tied to the map engine. Set-up builds the
 * `SideviewProjection` first and tears down any earlier set-up only once that succeeds. It then
 * builds the scroll view, the picture view, the zoom limits, the overlays and the gestures, in
 * that order. Overlays, markers, the user position and the path live in picture points inside the
 * picture view, so they zoom with it. Icon frames and the path's line width are divided by the
 * zoom scale, and `scrollViewDidZoom` redoes them so they keep their on-screen size. Tap, long
 * press and pan gestures share `scrollView_`'s scroll-enabled flag to decide whether a drag
 * scrolls the picture or moves the map camera.
 */
#include "QuorvelMapEngine/Sideview/QVLSideviewScrollView.h"

#include <cmath>

#include "Platform/rt/Exception.h"
#include "Platform/ui/GestureRecognizer.h"
#include "Platform/ui/LayoutConstraint.h"
#include "Platform/ui/LongPressGestureRecognizer.h"
#include "Platform/ui/PanGestureRecognizer.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/TapGestureRecognizer.h"

namespace {

const cg::Color kCameraRectangleColour = cg::Color::rgba(1, 0, 0, 0.4);
const cg::Color kPositionStripColour = cg::Color::rgba(0, 0, 1, 0.4);
// Only y and height matter here; `mapViewIdle` replaces x and width with those of the camera
// rectangle.
const cg::Rect kPositionStripFrame{0, 2, 0, 15};

// `mapViewIdle` leaves both overlays where they are when the projection gives a NaN or infinite
// rectangle.
bool isFinite(const cg::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The level of a path location: its altitude truncated toward zero, when that is a
// level number at all.
std::optional<std::int64_t> levelOfAltitude(double altitude) {
    // Values at or beyond ±2^63 would overflow the int64 cast, so they give no level; 2.9 gives
    // level 2 and -1.7 gives level -1.
    if (!std::isfinite(altitude) || altitude <= -0x1p63 || altitude >= 0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::trunc(altitude));
}

}  // namespace

// Downcasts the pointer from `shared_from_this`, so the widget must already be owned by a
// `shared_ptr`, as `create` returns it.
std::shared_ptr<QVLSideviewScrollView> QVLSideviewScrollView::self() {
    return std::static_pointer_cast<QVLSideviewScrollView>(shared_from_this());
}

// ---- Set-up ----

bool QVLSideviewScrollView::setupSideviewWith(const gfx::ImagePtr& image,
                                              const ns::URL& fileUrlToJson, std::string* error) {
    // The factory captures by reference and runs inside the call, so the references stay valid. It
    // runs only after the null-image check, so `image->size()` is read from a real picture.
    return setupSideviewWith(
        image,
        [&] {
            return SideviewProjection::create(fileUrlToJson, image->size().width,
                                              image->size().height);
        },
        error);
}

// Same as the URL overload, with the description read from a file path.
bool QVLSideviewScrollView::setupSideviewWith(const gfx::ImagePtr& image,
                                              const std::filesystem::path& fileUrlToJson,
                                              std::string* error) {
    return setupSideviewWith(
        image,
        [&] {
            return SideviewProjection::create(fileUrlToJson, image->size().width,
                                              image->size().height);
        },
        error);
}

bool QVLSideviewScrollView::setupSideviewWith(
    const gfx::ImagePtr& image,
    const std::function<std::shared_ptr<SideviewProjection>()>& makeProjection,
    std::string* error) {
    if (!image) {
        if (error) {
            *error = "no side-view picture";
        }
        return false;
    }
    std::shared_ptr<SideviewProjection> projection;
    // Only `rt::Exception` becomes false with its reason. Any other exception propagates, and
    // either way the current set-up is untouched, because teardown comes after.
    try {
        projection = makeProjection();
    } catch (const rt::Exception& e) {
        if (error) {
            *error = e.reason();
        }
        return false;
    }
    // Teardown comes after the projection succeeded, so a failed set-up leaves the previous
    // picture, markers and path in place.
    tearDownSideview();
    sideviewProjection_ = std::move(projection);
    // Set before the picture view exists, which then copies `backgroundColor()` in
    // `setupImageView`.
    setBackgroundColor(cg::Color::white());
    setupScrollView();
    setupImageView(image);
    setupZoomScales(image);
    setupOverlays();
    // Runs after the overlays exist, so the camera rectangle is placed at once when an engine was
    // given earlier through `setDisplayedLevel`.
    if (mapEngine_) {
        if (auto camera = mapEngine_->camera()) {
            mapViewIdleAtCamera(camera);
        }
    }
    setupGestureRecognisers();
    return true;
}

void QVLSideviewScrollView::tearDownSideview() {
    // Nothing was set up yet. Later set-ups reuse the level, engine, zooming flag and
    // user-position icon, which are kept here.
    if (!scrollView_) {
        return;
    }
    scrollView_->removeFromSuperview();
    scrollView_.reset();
    sideviewImageView_.reset();
    sideviewCameraRectangle_.reset();
    sideviewPositionRectangle_.reset();
    userPositionMarker_.reset();
    userPosition_.reset();
    sideviewMarkers_.clear();
    navigationPath_.reset();
    gestureRecognisers_.clear();
}

void QVLSideviewScrollView::setupScrollView() {
    scrollView_ = ui::ScrollView::create();
    // Weak, so the scroll view the widget owns holds no strong reference back to the widget.
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self()));
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(scrollView_);
    const ui::LayoutConstraint::Views views{{"scrollView", scrollView_}};
    // Pins the scroll view to all four edges of the widget.
    addConstraints(
        ui::LayoutConstraint::constraintsWithVisualFormat("H:|[scrollView]|", {}, views));
    addConstraints(
        ui::LayoutConstraint::constraintsWithVisualFormat("V:|[scrollView]|", {}, views));
}

void QVLSideviewScrollView::setupImageView(const gfx::ImagePtr& image) {
    sideviewImageView_ = SideviewImageView::create(image);
    sideviewImageView_->setBackgroundColor(backgroundColor());
    sideviewImageView_->setContentMode(ui::ContentMode::Redraw);
    sideviewImageView_->setParentScrollView(self());
    sideviewImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView_->addSubview(sideviewImageView_);
    const ui::LayoutConstraint::Views views{{"sideviewImageView", sideviewImageView_}};
    // The picture view gets the picture's exact size, which pins it to the content edges, so the
    // scrollable area equals the picture.
    const ui::LayoutConstraint::Metrics metrics{{"width", image->size().width},
                                                {"height", image->size().height}};
    scrollView_->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "H:|[sideviewImageView(==width)]|", metrics, views));
    scrollView_->addConstraints(ui::LayoutConstraint::constraintsWithVisualFormat(
        "V:|[sideviewImageView(==height)]|", metrics, views));
}

void QVLSideviewScrollView::setupZoomScales(const gfx::ImagePtr& image) {
    scrollView_->setContentSize(image->size());
    // Before the first layout the frame can be zero wide, so the main screen's width stands in.
    double availableWidth = frame().size.width;
    if (availableWidth == 0) {
        availableWidth = ui::Screen::main().bounds().size.width;
    }
    // The whole picture width fits the widget at the smallest zoom; a narrower picture
    // is never blown up.
    double minimum = std::min(1.0, availableWidth / image->size().width);
    // Only 0/0 (zero widget width and zero picture width) gives NaN here; a zero-wide picture
    // alone gives infinity, which min caps at 1.
    if (std::isnan(minimum)) {
        minimum = 1.0;
    }
    scrollView_->setMinimumZoomScale(minimum);
    scrollView_->setZoomScale(scrollView_->minimumZoomScale(), false);
    // Zooming switched off before set-up: the whole rule applies, as when it is switched
    // off later (the picture fixed at the smallest zoom, scrolling off so that every drag
    // moves the map instead of scrolling the picture as well).
    if (!enableZooming_) {
        setEnableZooming(false);
    }
}

void QVLSideviewScrollView::setupOverlays() {
    // The camera rectangle starts with an empty frame until the first `mapViewIdle` places it.
    sideviewCameraRectangle_ = ui::View::create();
    sideviewCameraRectangle_->setBackgroundColor(kCameraRectangleColour);
    sideviewImageView_->addSubview(sideviewCameraRectangle_);
    sideviewPositionRectangle_ = ui::View::create(kPositionStripFrame);
    sideviewPositionRectangle_->setBackgroundColor(kPositionStripColour);
    sideviewImageView_->addSubview(sideviewPositionRectangle_);
}

void QVLSideviewScrollView::setupGestureRecognisers() {
    auto me = self();
    const std::weak_ptr<ui::GestureRecognizerDelegate> asDelegate = me;

    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(me, &QVLSideviewScrollView::tapOnSideview);
    tap->setDelegate(asDelegate);
    scrollView_->addGestureRecognizer(tap);

    auto longPress = ui::LongPressGestureRecognizer::create();
    longPress->addTarget(me, &QVLSideviewScrollView::longPressOnSideview);
    // A short touch that completes as a tap makes the long press fail, so one touch is never both.
    longPress->requireGestureRecognizerToFail(tap);
    longPress->setDelegate(asDelegate);
    scrollView_->addGestureRecognizer(longPress);

    auto pan = ui::PanGestureRecognizer::create();
    pan->addTarget(me, &QVLSideviewScrollView::dragRecogniser);
    pan->setDelegate(asDelegate);
    scrollView_->addGestureRecognizer(pan);

    // Kept so the recognisers stay reachable from the widget until teardown clears them.
    gestureRecognisers_ = {tap, longPress, pan};
}

// ---- Properties ----

void QVLSideviewScrollView::setEnableZooming(bool enable) {
    // Stored even before set-up; `setupZoomScales` applies it once the scroll view exists.
    enableZooming_ = enable;
    if (!scrollView_) {
        return;
    }
    if (enable) {
        // When zooming is on, the scroll view can zoom in up to the picture's own size.
        scrollView_->setMaximumZoomScale(1.0);
        scrollView_->setScrollEnabled(true);
    } else {
        // Making the maximum equal to the minimum pins the zoom, and with scrolling off every drag
        // reaches `dragRecogniser`.
        scrollView_->setMaximumZoomScale(scrollView_->minimumZoomScale());
        scrollView_->setZoomScale(scrollView_->minimumZoomScale(), false);
        scrollView_->setScrollEnabled(false);
    }
}

void QVLSideviewScrollView::setUserPositionIcon(gfx::ImagePtr icon) {
    userPositionIcon_ = std::move(icon);
    layoutUserPositionIcon();
}

void QVLSideviewScrollView::setBackgroundColor(const std::optional<cg::Color>& colour) {
    ui::View::setBackgroundColor(colour);
    if (sideviewImageView_) {
        sideviewImageView_->setBackgroundColor(colour);
    }
}

std::shared_ptr<SideviewMarker> QVLSideviewScrollView::sideviewMarker(
    const std::string& identifier) const {
    // Linear search that returns the first match; the update methods reuse an existing identifier,
    // so identifiers stay unique.
    for (const auto& marker : sideviewMarkers_) {
        if (marker->identifier == identifier) {
            return marker;
        }
    }
    return nullptr;
}

double QVLSideviewScrollView::zoomScale() const {
    // Without a scroll view the icon and line-width divisions use 1.0, never zero.
    return scrollView_ ? scrollView_->zoomScale() : 1.0;
}

// ---- Camera ----

void QVLSideviewScrollView::setDisplayedLevel(std::int64_t levelNumber,
                                              const std::shared_ptr<QuorvelMapEngine>& mapEngine) {
    // Both are stored even before set-up; set-up later reads the engine to place the rectangle.
    levelNumber_ = levelNumber;
    mapEngine_ = mapEngine;
    if (sideviewProjection_ && mapEngine_) {
        if (auto camera = mapEngine_->camera()) {
            mapViewIdleAtCamera(camera);
        }
    }
}

// The camera argument is ignored; `mapViewIdle` reads the engine's current projection instead.
void QVLSideviewScrollView::mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& /*camera*/) {
    mapViewIdle();
}

bool QVLSideviewScrollView::cameraRectangleIsVisible() const {
    if (!sideviewCameraRectangle_ || sideviewCameraRectangle_->isHidden()) {
        return false;
    }
    // A view without a background colour falls back to black's alpha; a fully transparent
    // rectangle counts as hidden.
    return sideviewCameraRectangle_->backgroundColor().value_or(cg::Color::black()).alpha > 0;
}

void QVLSideviewScrollView::mapViewIdle() {
    if (!sideviewProjection_ || !mapEngine_) {
        return;
    }
    auto projection = mapEngine_->projection();
    if (!projection) {
        return;
    }
    // A hidden or transparent rectangle asks the projection with `kInvalidLevel` instead of the
    // displayed level.
    const std::int64_t level = cameraRectangleIsVisible() ? levelNumber_ : kInvalidLevel;
    const cg::Rect rectangle = sideviewProjection_->cameraBoundingRectangle(*projection, level);
    if (!isFinite(rectangle)) {
        return;
    }
    if (sideviewCameraRectangle_) {
        sideviewCameraRectangle_->setFrame(rectangle);
    }
    if (sideviewPositionRectangle_) {
        // The strip keeps its own y and height and takes only the camera rectangle's horizontal
        // extent.
        cg::Rect strip = sideviewPositionRectangle_->frame();
        strip.origin.x = rectangle.origin.x;
        strip.size.width = rectangle.size.width;
        sideviewPositionRectangle_->setFrame(strip);
    }
}

// ---- Path, position and markers ----

void QVLSideviewScrollView::drawNavigationPath(const std::vector<cl::LocationPtr>& locations,
                                               const cg::Color& color, double width) {
    if (!sideviewProjection_) {
        return;
    }
    // The old path is dropped first. If every location is skipped, an empty path is still stored
    // and redrawn.
    navigationPath_.reset();
    navigationPathColor_ = color;
    navigationPathWidth_ = width;
    cg::Path path;
    bool started = false;
    for (const auto& location : locations) {
        if (!location) {
            continue;
        }
        auto level = levelOfAltitude(location->altitude());
        if (!level) {
            continue;
        }
        const cg::Point point = sideviewProjection_->point(location->coordinate(), *level);
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            continue;
        }
        // Skipped locations do not break the line: the next valid point is joined to the last one
        // drawn.
        if (started) {
            path.lineTo(point);
        } else {
            path.moveTo(point);
            started = true;
        }
    }
    navigationPath_ = std::move(path);
    // Example: width 4 at zoom 0.25 strokes 16 picture points, which show as 4 on screen.
    navigationPathLineWidth_ = width / zoomScale();
    if (sideviewImageView_) {
        sideviewImageView_->updateImage();
    }
}

std::shared_ptr<ui::ImageView> QVLSideviewScrollView::addPictureImageView() {
    // A zero-sized view inside the picture view, so it zooms with the picture; the icon layout
    // sizes it later.
    auto view = ui::ImageView::create(cg::Rect{});
    if (sideviewImageView_) {
        sideviewImageView_->addSubview(view);
    }
    return view;
}

void QVLSideviewScrollView::updateUserPosition(cl::LocationCoordinate2D coordinate,
                                               std::int64_t levelNumber) {
    if (!sideviewProjection_ || !cl::LocationCoordinate2DIsValid(coordinate)) {
        return;
    }
    // The position view is created once and reused on each later update.
    if (!userPositionMarker_) {
        userPositionMarker_ = addPictureImageView();
    }
    userPosition_ = sideviewProjection_->point(coordinate, levelNumber);
    layoutUserPositionIcon();
}

void QVLSideviewScrollView::removeUserPosition() {
    // `userPosition_` is kept, so the next update recreates the view at a new point.
    if (userPositionMarker_) {
        userPositionMarker_->removeFromSuperview();
        userPositionMarker_.reset();
    }
}

void QVLSideviewScrollView::updateSideviewMarkerWithIdentifier(const std::string& identifier,
                                                               gfx::ImagePtr icon) {
    if (!sideviewProjection_) {
        return;
    }
    // An existing marker gets the new icon and all markers are laid out again.
    if (auto marker = sideviewMarker(identifier)) {
        marker->icon = std::move(icon);
        layoutAllMarkers();
        return;
    }
    // A new marker has an icon but no position, so layout skips it until the coordinate overload
    // supplies one.
    auto marker = std::make_shared<SideviewMarker>();
    marker->imageView = addPictureImageView();
    marker->icon = std::move(icon);
    marker->identifier = identifier;
    sideviewMarkers_.push_back(marker);
}

void QVLSideviewScrollView::updateSideviewMarkerWithIdentifier(const std::string& identifier,
                                                               cl::LocationCoordinate2D coordinate,
                                                               std::int64_t levelNumber) {
    if (!sideviewProjection_) {
        return;
    }
    // Computed before the lookup, so an existing and a new marker get the same point.
    const cg::Point position = sideviewProjection_->point(coordinate, levelNumber);
    if (auto marker = sideviewMarker(identifier)) {
        marker->position = position;
        layoutAllMarkers();
        return;
    }
    // A new marker has a position but no icon, so it shows nothing until the icon overload
    // supplies one.
    auto marker = std::make_shared<SideviewMarker>();
    marker->imageView = addPictureImageView();
    marker->position = position;
    marker->identifier = identifier;
    sideviewMarkers_.push_back(marker);
}

void QVLSideviewScrollView::removeSideviewMarkerWithIdentifier(const std::string& identifier) {
    // Removes only the first match, taking its view off the picture.
    for (auto it = sideviewMarkers_.begin(); it != sideviewMarkers_.end(); ++it) {
        if ((*it)->identifier == identifier) {
            if ((*it)->imageView) {
                (*it)->imageView->removeFromSuperview();
            }
            sideviewMarkers_.erase(it);
            return;
        }
    }
}

// Icons keep their on-screen size at every zoom: their frames shrink as the picture
// is zoomed in.
void QVLSideviewScrollView::layoutIcon(ui::ImageView& view, const gfx::ImagePtr& icon,
                                       cg::Point centre) const {
    const double zs = zoomScale();
    // Example: a 32×32 icon at zoom 0.5 gets a 64×64 frame in picture points, which shows as 32×32
    // on screen.
    const cg::Size size{icon->size().width / zs, icon->size().height / zs};
    view.setImage(icon);
    // The frame is centred on the point rather than anchored at its corner.
    view.setFrame({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
}

void QVLSideviewScrollView::layoutUserPositionIcon() {
    // All three are needed: an icon, a view to show it in and a projected point.
    if (!userPositionIcon_ || !userPositionMarker_ || !userPosition_) {
        return;
    }
    layoutIcon(*userPositionMarker_, userPositionIcon_, *userPosition_);
}

void QVLSideviewScrollView::layoutAllMarkers() {
    for (const auto& marker : sideviewMarkers_) {
        if (marker->imageView && marker->icon && marker->position) {
            layoutIcon(*marker->imageView, marker->icon, *marker->position);
        }
    }
}

// ---- Scroll view ----

std::shared_ptr<ui::View> QVLSideviewScrollView::viewForZoomingInScrollView(ui::ScrollView&) {
    // Zooming the picture view scales every overlay, marker and path inside it together.
    return sideviewImageView_;
}

void QVLSideviewScrollView::scrollViewDidZoom(ui::ScrollView&) {
    // Only a drawn path with a stored width is restroked, keeping its on-screen width after each
    // zoom step.
    if (navigationPath_ && navigationPathWidth_) {
        navigationPathLineWidth_ = *navigationPathWidth_ / zoomScale();
        if (sideviewImageView_) {
            sideviewImageView_->updateImage();
        }
    }
    layoutUserPositionIcon();
    layoutAllMarkers();
}

// ---- Gestures ----

bool QVLSideviewScrollView::gestureRecognizerShouldRecognizeSimultaneouslyWith(
    ui::GestureRecognizer&, ui::GestureRecognizer&) {
    // Lets the tap, long press and pan run alongside the scroll view's own pan and pinch.
    return true;
}

bool QVLSideviewScrollView::hasFinished(const ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizerState;
    const State state = recognizer.state();
    // Began and Changed count as still running; the gesture handlers act only on those.
    return state == State::Ended || state == State::Cancelled || state == State::Failed;
}

void QVLSideviewScrollView::moveCameraTo(cg::Point point, bool animated) {
    if (!sideviewProjection_ || !mapEngine_) {
        return;
    }
    auto camera = mapEngine_->camera();
    if (!camera) {
        return;
    }
    // The projection derives the new camera from the picture point and the current camera.
    mapEngine_->setCamera(sideviewProjection_->cameraForSideviewPoint(point, *camera), animated);
}

void QVLSideviewScrollView::longPressOnSideview(ui::GestureRecognizer& recognizer) {
    // With zooming off or scrolling already disabled, the pan already moves the camera, so the
    // hold does nothing.
    if (!enableZooming_ || !scrollView_ || !scrollView_->isScrollEnabled()) {
        return;
    }
    // Holding the picture stops it from scrolling, so that the drag that follows moves
    // the map camera instead.
    if (!hasFinished(recognizer)) {
        // Scrolling is not re-enabled here; `dragRecogniser` re-enables it when the pan ends.
        scrollView_->setScrollEnabled(false);
    }
}

void QVLSideviewScrollView::dragRecogniser(ui::GestureRecognizer& recognizer) {
    // Moves the camera only when scrolling is off: zooming is off, or a long press is holding the
    // picture.
    if (!scrollView_ || (scrollView_->isScrollEnabled() && enableZooming_)) {
        return;  // the scroll view pans the picture itself
    }
    if (hasFinished(recognizer)) {
        // With zooming off, scrolling stays disabled for good, so every later drag keeps moving
        // the camera.
        if (enableZooming_) {
            scrollView_->setScrollEnabled(true);
        }
        return;
    }
    if (auto listener = delegate()) {
        listener->sideViewDidScroll();
    }
    // Each pan update tells the delegate and then moves the camera at once, unanimated, to follow
    // the finger.
    moveCameraTo(recognizer.locationInView(sideviewImageView_.get()), false);
}

void QVLSideviewScrollView::tapOnSideview(ui::GestureRecognizer& recognizer) {
    // Scrolling off while zooming is on means a long press is holding the picture. With zooming
    // off, taps still move the camera.
    if (!scrollView_ || (!scrollView_->isScrollEnabled() && enableZooming_)) {
        return;  // a long press holds the picture
    }
    if (auto listener = delegate()) {
        listener->sideViewDidReceiveTap();
    }
    // A tap jumps the camera with animation, unlike the unanimated drag.
    moveCameraTo(recognizer.locationInView(sideviewImageView_.get()), true);
}
