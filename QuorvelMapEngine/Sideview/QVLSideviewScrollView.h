#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cg/Color.h"
#include "Platform/cg/Geometry.h"
#include "Platform/cg/Path.h"
#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "Platform/ns/URL.h"
#include "Platform/ui/GestureRecognizerDelegate.h"
#include "Platform/ui/ImageView.h"
#include "Platform/ui/ScrollView.h"
#include "Platform/ui/ScrollViewDelegate.h"
#include "Platform/ui/View.h"
#include "QuorvelMapEngine/API/QuorvelMapEngine.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineDelegate.h"
#include "QuorvelMapEngine/Sideview/QVLSideviewScrollViewDelegate.h"
#include "QuorvelMapEngine/Sideview/SideviewDescriptionKeys.h"
#include "QuorvelMapEngine/Sideview/SideviewImageView.h"
#include "QuorvelMapEngine/Sideview/SideviewMarker.h"
#include "QuorvelMapEngine/Sideview/SideviewProjection.h"

namespace ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

// A building's side picture that a host places next to the 3D map. It zooms and
// scrolls the picture and overlays on it a red rectangle for what the map camera sees
// on the displayed level, a blue strip at the top with the same horizontal extent, the
// user's position, named markers and a navigation path. A tap on the picture, or a
// drag (after a long press while zooming is enabled), moves the map camera there.
//
// The widget follows the camera only when told: the host forwards the engine's
// camera-idle event (mapViewIdleAtCamera) or makes the widget the engine's delegate.
// It holds its engine strongly and its delegate weakly.
//
// Until set-up the widget is an empty view and camera, position, marker and path calls
// do nothing; gestures without projection, engine or camera only tell the delegate.
class QVLSideviewScrollView : public ui::View,
                              public ui::ScrollViewDelegate,
                              public ui::GestureRecognizerDelegate,
                              public QuorvelMapEngineDelegate {
  public:
    static std::shared_ptr<QVLSideviewScrollView> create(const cg::Rect& frame = {}) {
        return make<QVLSideviewScrollView>(frame);
    }

    // Builds the picture, its overlays and gestures from the picture and its side-view
    // description. Answers false, leaving the widget as it was, when the picture is
    // missing or the description cannot be used (`error` then tells why). A second
    // set-up replaces the first one: the old picture goes with its markers, position
    // view and path.
    bool setupSideviewWith(const gfx::ImagePtr& image, const ns::URL& fileUrlToJson,
                           std::string* error = nullptr);
    bool setupSideviewWith(const gfx::ImagePtr& image, const std::filesystem::path& fileUrlToJson,
                           std::string* error = nullptr);

    // Stores the level whose band the camera rectangle marks and the engine (held
    // strongly); with a projection and an engine camera the rectangle is laid out anew.
    void setDisplayedLevel(std::int64_t levelNumber,
                           const std::shared_ptr<QuorvelMapEngine>& mapEngine);

    // The camera has come to rest: lays out the camera rectangle (the camera given is
    // not read; the engine's projection is).
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) override;
    void mapViewIdle();

    // Draws the path through the locations, each on the level of its altitude
    // truncated toward zero, `width` on-screen points wide at every zoom. A location
    // whose altitude or picture point is no finite number is left out.
    void drawNavigationPath(const std::vector<cl::LocationPtr>& locations, const cg::Color& color,
                            double width);
    // Shows `userPositionIcon` at the coordinate on the level; an invalid coordinate is
    // ignored.
    void updateUserPosition(cl::LocationCoordinate2D coordinate, std::int64_t levelNumber);
    void removeUserPosition();
    void updateSideviewMarkerWithIdentifier(const std::string& identifier, gfx::ImagePtr icon);
    void updateSideviewMarkerWithIdentifier(const std::string& identifier,
                                            cl::LocationCoordinate2D coordinate,
                                            std::int64_t levelNumber);
    void removeSideviewMarkerWithIdentifier(const std::string& identifier);

    std::shared_ptr<QVLSideviewScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QVLSideviewScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<QuorvelMapEngine>& mapEngine() const { return mapEngine_; }
    std::int64_t levelNumber() const { return levelNumber_; }
    void setLevelNumber(std::int64_t levelNumber) { levelNumber_ = levelNumber; }
    const std::shared_ptr<SideviewProjection>& sideviewProjection() const {
        return sideviewProjection_;
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<SideviewImageView>& sideviewImageView() const {
        return sideviewImageView_;
    }
    const ui::ViewPtr& sideviewCameraRectangle() const { return sideviewCameraRectangle_; }
    void setSideviewCameraRectangle(ui::ViewPtr view) {
        sideviewCameraRectangle_ = std::move(view);
    }
    const ui::ViewPtr& sideviewPositionRectangle() const { return sideviewPositionRectangle_; }
    void setSideviewPositionRectangle(ui::ViewPtr view) {
        sideviewPositionRectangle_ = std::move(view);
    }
    bool enableZooming() const { return enableZooming_; }
    // YES: the picture zooms (up to 1) and scrolls; NO: it stays at the smallest zoom
    // and every drag moves the map camera.
    void setEnableZooming(bool enable);
    const gfx::ImagePtr& userPositionIcon() const { return userPositionIcon_; }
    void setUserPositionIcon(gfx::ImagePtr icon);
    const std::shared_ptr<ui::ImageView>& userPositionMarker() const { return userPositionMarker_; }
    std::optional<cg::Point> userPosition() const { return userPosition_; }
    // Markers in the order they were first named.
    const std::vector<std::shared_ptr<SideviewMarker>>& sideviewMarkers() const {
        return sideviewMarkers_;
    }
    std::shared_ptr<SideviewMarker> sideviewMarker(const std::string& identifier) const;
    // The path in picture points and the line width it is stroked with (the on-screen
    // width divided by the zoom scale).
    const std::optional<cg::Path>& navigationPath() const { return navigationPath_; }
    double navigationPathLineWidth() const { return navigationPathLineWidth_; }
    std::optional<cg::Color> navigationPathColor() const { return navigationPathColor_; }
    std::optional<double> navigationPathWidth() const { return navigationPathWidth_; }

    // Also colours the picture's background.
    void setBackgroundColor(const std::optional<cg::Color>& colour) override;

    // Scroll-view delegate.
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    // Gesture-recogniser delegate: the widget's gestures run alongside the scroll view's.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;

    // Gesture actions.
    void tapOnSideview(ui::GestureRecognizer& recognizer);
    void longPressOnSideview(ui::GestureRecognizer& recognizer);
    void dragRecogniser(ui::GestureRecognizer& recognizer);

  private:
    std::shared_ptr<QVLSideviewScrollView> self();
    bool setupSideviewWith(const gfx::ImagePtr& image,
                           const std::function<std::shared_ptr<SideviewProjection>()>& projection,
                           std::string* error);
    void tearDownSideview();
    void setupScrollView();
    void setupImageView(const gfx::ImagePtr& image);
    void setupZoomScales(const gfx::ImagePtr& image);
    void setupOverlays();
    void setupGestureRecognisers();
    bool cameraRectangleIsVisible() const;
    double zoomScale() const;
    void layoutUserPositionIcon();
    void layoutAllMarkers();
    void layoutIcon(ui::ImageView& view, const gfx::ImagePtr& icon, cg::Point centre) const;
    std::shared_ptr<ui::ImageView> addPictureImageView();
    void moveCameraTo(cg::Point point, bool animated);
    static bool hasFinished(const ui::GestureRecognizer& recognizer);

    std::weak_ptr<QVLSideviewScrollViewDelegate> delegate_;
    std::shared_ptr<QuorvelMapEngine> mapEngine_;
    std::int64_t levelNumber_ = kUnsetLevelNumber;
    std::shared_ptr<SideviewProjection> sideviewProjection_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<SideviewImageView> sideviewImageView_;
    ui::ViewPtr sideviewCameraRectangle_;
    ui::ViewPtr sideviewPositionRectangle_;
    bool enableZooming_ = true;
    gfx::ImagePtr userPositionIcon_;
    std::shared_ptr<ui::ImageView> userPositionMarker_;
    std::optional<cg::Point> userPosition_;
    std::vector<std::shared_ptr<SideviewMarker>> sideviewMarkers_;
    std::optional<cg::Path> navigationPath_;
    double navigationPathLineWidth_ = 1.0;
    std::optional<cg::Color> navigationPathColor_;
    std::optional<double> navigationPathWidth_;
    std::vector<std::shared_ptr<ui::GestureRecognizer>> gestureRecognisers_;
};
