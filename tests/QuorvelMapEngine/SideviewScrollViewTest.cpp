/*
 * Drives QVLSideviewScrollView, the widget that shows a side-view picture inside a zooming scroll
 * view, through its public calls and injected touches. Most tests use the fixture below: the
 * widget in a window, a FakeEngine whose projection corners and camera the tests set, and a
 * RecordingDelegate that counts scroll and tap callbacks. setupSideviewWith must succeed before
 * other calls draw anything. After that, setDisplayedLevel or an idle callback places the camera
 * rectangle, while markers and the path sit on the picture view in picture points. Taps and drags
 * become engine camera moves through the description's scale. Expected frames use the picture
 * coordinates worked out for the small building.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/Image.h"
#include "Platform/ui/Screen.h"
#include "Platform/ui/TouchInjector.h"
#include "Platform/ui/Window.h"
#include "QuorvelMapEngine/SceneKit/QuorvelMapEngineSceneView.h"
#include "QuorvelMapEngine/Sideview/QVLSideviewScrollView.h"
#include "QuorvelMapEngine/Utils/GeoUtils.h"
#include "SideviewFakeEngine.h"
#include "SideviewFixture.h"

// Everything of this file in a namespace of its own: in unity builds the test files
// share translation units, and their file-local helpers must not meet.
namespace sideview_scroll_view_test {

using namespace sideview_test;
using Json = nlohmann::ordered_json;

namespace {

// 48.0005, the box's middle latitude; in these east-looking pictures only the longitude shifts
// picture x.
constexpr double kMidLatitude = (kSouth + kNorth) / 2;

// Counts delegate callbacks, so tests can compare taps with engine moves and require one move per
// scroll step.
class RecordingDelegate : public QVLSideviewScrollViewDelegate {
  public:
    int scrolls = 0;
    int taps = 0;
    void sideViewDidScroll() override { ++scrolls; }
    void sideViewDidReceiveTap() override { ++taps; }
};

// A plain light grey picture. Its pixel value is checked later to tell path pixels from untouched
// ones.
gfx::ImagePtr picture(int width = static_cast<int>(kPictureWidth),
                      int height = static_cast<int>(kPictureHeight)) {
    return gfx::Image::filled(width, height, {230, 230, 230, 255}, 1.0);
}

// A solid black icon. Only its size matters, because marker frames scale with it.
gfx::ImagePtr icon(int width, int height) {
    return gfx::Image::filled(width, height, {0, 0, 0, 255}, 1.0);
}

// Frames come out of floating-point projection math, so each field is compared within a small
// tolerance.
void expectRectNear(const cg::Rect& actual, const cg::Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6);
}

// A side view 275 points wide showing the small building's 1100-point picture (so at
// zoom 0.25 it fits exactly), in a window, with an engine whose view spans 11.0005 to
// 11.001 (picture x 290 to 540).
class SideviewScrollViewTest : public testing::Test {
  protected:
    // The engine's view corners put its camera rectangle at picture x 290 to 540. Its camera, with
    // target at 11.0005, rotation 10, viewing angle 5 and zoom 19, is the one taps and drags start
    // from.
    void SetUp() override {
        window = ui::Window::create({0, 0, 400, 400});
        sideview = QVLSideviewScrollView::create({0, 0, 275, 250});
        window->addSubview(sideview);
        engine = std::make_shared<FakeEngine>();
        engine->currentProjection = std::make_shared<FixedCorners>(
            cl::LocationCoordinate2D{kNorth, 11.0005}, cl::LocationCoordinate2D{kNorth, 11.001},
            cl::LocationCoordinate2D{kSouth, 11.0005}, cl::LocationCoordinate2D{kSouth, 11.001});
        engine->currentCamera.emplace(cl::LocationCoordinate2D{kMidLatitude, 11.0005}, 10, 5, 19.f);
        delegate = std::make_shared<RecordingDelegate>();
        sideview->setDelegate(delegate);
    }
    void TearDown() override { ui::Screen::main().reset(); }

    // Call it through ASSERT_NO_FATAL_FAILURE: a set-up that fails must end the test before
    // it reaches for the missing picture view.
    void setUpSideview(const Json& description = smallBuilding()) {
        // The error text goes into the assertion message. Laying out the window afterwards gives
        // the views frames, so onScreen conversions are right.
        std::string error;
        const auto url = ns::URL::fileURLWithPath(writeDescription(description).string());
        ASSERT_TRUE(sideview->setupSideviewWith(picture(), url, &error)) << error;
        window->layoutIfNeeded();
    }

    // Window point of a picture point at the present zoom and offset.
    cg::Point onScreen(cg::Point picturePoint) const {
        // The result follows the current zoom and content offset, so it must be taken after any
        // zoom change and before the touch is injected.
        return sideview->sideviewImageView()->convertPointToView(picturePoint, nullptr);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLSideviewScrollView> sideview;
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<RecordingDelegate> delegate;
};

// Before set-up there is no scroll view or picture view, so every drawing call is dropped: no
// subviews, markers, user marker or path appear. Zooming is on by default.
TEST_F(SideviewScrollViewTest, StartsEmptyAndIgnoresCallsBeforeSetUp) {
    EXPECT_EQ(sideview->levelNumber(), kUnsetLevelNumber);
    EXPECT_TRUE(sideview->enableZooming());
    EXPECT_FALSE(sideview->scrollView());
    sideview->setDisplayedLevel(1, engine);
    sideview->mapViewIdle();
    sideview->updateUserPosition({kMidLatitude, 11.001}, 1);
    sideview->updateSideviewMarkerWithIdentifier("desk", icon(10, 10));
    sideview->updateSideviewMarkerWithIdentifier("desk", {kMidLatitude, 11.001}, 1);
    sideview->drawNavigationPath({std::make_shared<cl::Location>(kMidLatitude, 11.001)},
                                 cg::Color::black(), 2);
    EXPECT_TRUE(sideview->subviews().empty());
    EXPECT_TRUE(sideview->sideviewMarkers().empty());
    EXPECT_FALSE(sideview->userPositionMarker());
    EXPECT_FALSE(sideview->navigationPath());
}

TEST_F(SideviewScrollViewTest, FitsThePictureWidthAtTheSmallestZoom) {
    struct Case {
        double widgetWidth;
        int pictureWidth;
        double expectedZoom;
    };
    // A widget without width measures against the screen (375 points wide here).
    const std::vector<Case> cases = {{320, 1280, 0.25}, {320, 200, 1.0}, {0, 750, 0.5}};
    // The smallest zoom is the widget width over the picture width, capped at 1. 320/1280 = 0.25,
    // 320/200 = 1.6 is capped to 1, and a width of 0 uses the screen's 375/750 = 0.5. The widget
    // opens at that zoom, so the content width is the picture width times that zoom.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.widgetWidth) + " " + std::to_string(c.pictureWidth));
        auto widget = QVLSideviewScrollView::create({0, 0, c.widgetWidth, 100});
        // The error pointer may be left out.
        ASSERT_TRUE(widget->setupSideviewWith(picture(c.pictureWidth, 1000),
                                              writeDescription(smallBuilding())));
        EXPECT_DOUBLE_EQ(widget->scrollView()->minimumZoomScale(), c.expectedZoom);
        EXPECT_DOUBLE_EQ(widget->scrollView()->zoomScale(), c.expectedZoom);
        EXPECT_EQ(widget->scrollView()->contentSize().width, c.pictureWidth * c.expectedZoom);
        // Set-up paints both the widget and the picture view white.
        EXPECT_EQ(widget->backgroundColor(), cg::Color::white());
        EXPECT_EQ(widget->sideviewImageView()->backgroundColor(), cg::Color::white());
    }
}

TEST_F(SideviewScrollViewTest, TurningZoomingOffPinsThePictureAtTheSmallestZoom) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    auto scroll = sideview->scrollView();
    // The picture is zoomed in first, so switching zooming off must also pull the zoom back to
    // 0.25, make 0.25 the maximum as well, and stop scrolling. Switching zooming on again restores
    // the maximum of 1.0 and scrolling.
    scroll->setZoomScale(0.5, false);
    ASSERT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
    sideview->setEnableZooming(false);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.25);
    EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 0.25);
    EXPECT_FALSE(scroll->isScrollEnabled());
    sideview->setEnableZooming(true);
    EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 1.0);
    EXPECT_TRUE(scroll->isScrollEnabled());

    // Switched off before set-up, the picture never zooms.
    auto fixed = QVLSideviewScrollView::create({0, 0, 275, 250});
    fixed->setEnableZooming(false);
    ASSERT_TRUE(fixed->setupSideviewWith(picture(), writeDescription(smallBuilding())));
    EXPECT_DOUBLE_EQ(fixed->scrollView()->maximumZoomScale(), 0.25);
    EXPECT_DOUBLE_EQ(fixed->scrollView()->zoomScale(), 0.25);
    EXPECT_FALSE(fixed->scrollView()->isScrollEnabled());
}

TEST_F(SideviewScrollViewTest, MarksTheCameraViewOnTheDisplayedLevel) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    // Frames are in picture points. The engine's corners give x 290 to 540 (width 250), and level
    // 1's band gives y 500 to 700. The position rectangle shares that x span as a 15-point strip
    // at y 2.
    sideview->setDisplayedLevel(1, engine);
    // Level 1's band runs from y 700 up to 500.
    expectRectNear(sideview->sideviewCameraRectangle()->frame(), {290, 500, 250, 200});
    expectRectNear(sideview->sideviewPositionRectangle()->frame(), {290, 2, 250, 15});
    EXPECT_EQ(sideview->sideviewCameraRectangle()->superview(), sideview->sideviewImageView());

    // The camera moves on; the widget follows when told the camera is idle.
    engine->currentProjection = std::make_shared<FixedCorners>(
        cl::LocationCoordinate2D{kNorth, kWest}, cl::LocationCoordinate2D{kNorth, 11.0005},
        cl::LocationCoordinate2D{kSouth, kWest}, cl::LocationCoordinate2D{kSouth, 11.0005});
    // setLevelNumber alone moves nothing. The idle callback reads the engine projection again, now
    // kWest to 11.0005 (x 40 to 290), and places the rectangle on level 2's band, 100 to 500.
    sideview->setLevelNumber(2);
    sideview->mapViewIdleAtCamera(engine->camera());
    expectRectNear(sideview->sideviewCameraRectangle()->frame(), {40, 100, 250, 400});
    expectRectNear(sideview->sideviewPositionRectangle()->frame(), {40, 2, 250, 15});
}

TEST_F(SideviewScrollViewTest, AnInvisibleCameraRectangleMarksNoLevel) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    // A clear or hidden camera rectangle gets no level band: its y and height go to 0. Its x span
    // still follows the camera, and the position strip is unchanged.
    sideview->sideviewCameraRectangle()->setBackgroundColor(cg::Color::clear());
    sideview->setDisplayedLevel(1, engine);
    expectRectNear(sideview->sideviewCameraRectangle()->frame(), {290, 0, 250, 0});
    expectRectNear(sideview->sideviewPositionRectangle()->frame(), {290, 2, 250, 15});

    sideview->sideviewCameraRectangle()->setBackgroundColor(cg::Color::rgba(1, 0, 0, 0.4));
    sideview->sideviewCameraRectangle()->setHidden(true);
    sideview->mapViewIdle();
    EXPECT_EQ(sideview->sideviewCameraRectangle()->frame().size.height, 0);
}

TEST_F(SideviewScrollViewTest, FollowsTheEngineAsItsDelegate) {
    // An engine known before set-up places the rectangle at set-up.
    sideview->setDisplayedLevel(1, engine);
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    expectRectNear(sideview->sideviewCameraRectangle()->frame(), {290, 500, 250, 200});

    // Once the widget is the engine's delegate, the engine's own idle callback reaches it, and the
    // rectangle follows the new corners to x 40.
    engine->setDelegate(sideview);
    engine->currentProjection = std::make_shared<FixedCorners>(
        cl::LocationCoordinate2D{kNorth, kWest}, cl::LocationCoordinate2D{kNorth, 11.0005},
        cl::LocationCoordinate2D{kSouth, kWest}, cl::LocationCoordinate2D{kSouth, 11.0005});
    engine->delegate()->mapViewIdleAtCamera(engine->camera());
    EXPECT_NEAR(sideview->sideviewCameraRectangle()->frame().origin.x, 40, 1e-6);

    // Without an engine projection nothing changes.
    engine->currentProjection = nullptr;
    sideview->mapViewIdle();
    EXPECT_NEAR(sideview->sideviewCameraRectangle()->frame().origin.x, 40, 1e-6);
}

TEST_F(SideviewScrollViewTest, DrawsThePathOnTheLevelsOfItsAltitudes) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto at = [](double longitude, double altitude) {
        return std::make_shared<cl::Location>(cl::LocationCoordinate2D{kMidLatitude, longitude},
                                              altitude, -1, -1, -1, -1, 0);
    };
    // The NaN and 1e300 altitudes are left out, so four locations give a MoveTo and a single
    // LineTo. Altitude 2.7 draws on level 2 (y 300) and -0.5 on level 0 (y 800), at the band
    // centres.
    sideview->drawNavigationPath(
        {at(11.0005, 2.7), at(11.0006, nan), at(11.001, -0.5), at(11.0015, 1e300)},
        cg::Color::rgba(0, 0, 1), 4);
    ASSERT_TRUE(sideview->navigationPath());
    const auto& elements = sideview->navigationPath()->elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].type, cg::Path::ElementType::MoveTo);
    EXPECT_NEAR(elements[0].points[0].x, 290, 1e-6);
    EXPECT_DOUBLE_EQ(elements[0].points[0].y, 300);  // level 2
    EXPECT_EQ(elements[1].type, cg::Path::ElementType::LineTo);
    EXPECT_DOUBLE_EQ(elements[1].points[0].y, 800);  // level 0
    // 4 on-screen points at zoom 0.25.
    EXPECT_DOUBLE_EQ(sideview->navigationPathLineWidth(), 16);

    // The picture shows the path over the original.
    auto shown = sideview->sideviewImageView()->image();
    ASSERT_TRUE(shown);
    // The line runs from (290, 300) to (540, 800): through (415, 550).
    const gfx::Rgba8 onPath = shown->pixelAt(415, 550);
    EXPECT_GT(onPath.b, 200);
    EXPECT_LT(onPath.r, 60);
    // Far from the line the original grey is untouched.
    EXPECT_EQ(shown->pixelAt(400, 900), (gfx::Rgba8{230, 230, 230, 255}));

    // A new path replaces the old one.
    sideview->drawNavigationPath({at(11.0005, 1)}, cg::Color::black(), 2);
    EXPECT_EQ(sideview->navigationPath()->elements().size(), 1u);
    // Redrawing starts from the original picture, so the old line's pixel is grey again.
    EXPECT_EQ(sideview->sideviewImageView()->image()->pixelAt(415, 550),
              (gfx::Rgba8{230, 230, 230, 255}));
}

TEST_F(SideviewScrollViewTest, IconsAndPathKeepTheirOnScreenSizeWhenZooming) {
    // Frames are in picture points, so an icon keeps its on-screen size by growing as the zoom
    // shrinks: icon size over zoom, centred on its point. The user marker sits at x 290 on level 1
    // (y 600), and the desk at x 540 on level 2 (y 300).
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->setUserPositionIcon(icon(20, 10));
    sideview->updateUserPosition({kMidLatitude, 11.0005}, 1);
    sideview->updateSideviewMarkerWithIdentifier("desk", icon(8, 8));
    sideview->updateSideviewMarkerWithIdentifier("desk", {kMidLatitude, 11.001}, 2);
    sideview->drawNavigationPath({std::make_shared<cl::Location>(kMidLatitude, 11.0005)},
                                 cg::Color::black(), 3);
    // At zoom 0.25 the icons are 4 times their size in picture points.
    expectRectNear(sideview->userPositionMarker()->frame(), {290 - 40, 600 - 20, 80, 40});
    expectRectNear(sideview->sideviewMarker("desk")->imageView->frame(),
                   {540 - 16, 300 - 16, 32, 32});

    // Zooming to 0.5 halves every picture-point size without any new update call. The icons shrink
    // to 40 x 20 and 16 x 16, and the 3-point path becomes 6 picture points.
    sideview->scrollView()->setZoomScale(0.5, false);
    expectRectNear(sideview->userPositionMarker()->frame(), {290 - 20, 600 - 10, 40, 20});
    expectRectNear(sideview->sideviewMarker("desk")->imageView->frame(),
                   {540 - 8, 300 - 8, 16, 16});
    EXPECT_DOUBLE_EQ(sideview->navigationPathLineWidth(), 6);
}

TEST_F(SideviewScrollViewTest, ShowsTheUserPositionOnceIconAndPositionAreKnown) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    // An invalid coordinate and a NaN latitude are both refused, so no marker exists yet.
    sideview->updateUserPosition(cl::kLocationCoordinate2DInvalid, 1);
    sideview->updateUserPosition({std::numeric_limits<double>::quiet_NaN(), 11.0}, 1);
    EXPECT_FALSE(sideview->userPositionMarker());

    // A valid position without an icon creates the marker with an empty frame. The icon then sizes
    // it to 4 / 0.25 = 16 points, centred at (290, 600).
    sideview->updateUserPosition({kMidLatitude, 11.0005}, 1);
    ASSERT_TRUE(sideview->userPositionMarker());
    EXPECT_EQ(sideview->userPositionMarker()->superview(), sideview->sideviewImageView());
    EXPECT_EQ(sideview->userPositionMarker()->frame(), cg::Rect{});
    sideview->setUserPositionIcon(icon(4, 4));
    expectRectNear(sideview->userPositionMarker()->frame(), {290 - 8, 600 - 8, 16, 16});
    EXPECT_EQ(sideview->userPositionMarker()->image(), sideview->userPositionIcon());

    // Kept so the test can check that removal also takes the view off the picture.
    auto shown = sideview->userPositionMarker();
    sideview->removeUserPosition();
    EXPECT_FALSE(sideview->userPositionMarker());
    EXPECT_FALSE(shown->superview());
}

TEST_F(SideviewScrollViewTest, NamedMarkersTakeIconAndPositionInEitherOrder) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    // A marker with only an icon and one with only a position both exist, in the order they were
    // first named, but neither gets a frame until it has both.
    sideview->updateSideviewMarkerWithIdentifier("a", icon(4, 4));
    sideview->updateSideviewMarkerWithIdentifier("b", {kMidLatitude, 11.0005}, 0);
    ASSERT_EQ(sideview->sideviewMarkers().size(), 2u);
    EXPECT_EQ(sideview->sideviewMarkers()[0]->identifier, "a");
    EXPECT_EQ(sideview->sideviewMarker("a")->imageView->frame(), cg::Rect{});
    EXPECT_EQ(sideview->sideviewMarker("b")->imageView->frame(), cg::Rect{});

    // With both parts known, a lands at 11.001 on level 1, (540, 600), 16 points wide. b lands at
    // 11.0005 on level 0, (290, 800), with its 2-point icon at 8 points.
    sideview->updateSideviewMarkerWithIdentifier("a", {kMidLatitude, 11.001}, 1);
    sideview->updateSideviewMarkerWithIdentifier("b", icon(2, 2));
    expectRectNear(sideview->sideviewMarker("a")->imageView->frame(), {540 - 8, 600 - 8, 16, 16});
    expectRectNear(sideview->sideviewMarker("b")->imageView->frame(), {290 - 4, 800 - 4, 8, 8});

    auto view = sideview->sideviewMarker("a")->imageView;
    sideview->removeSideviewMarkerWithIdentifier("a");
    // Removing an unknown identifier is ignored.
    sideview->removeSideviewMarkerWithIdentifier("unknown");
    EXPECT_FALSE(sideview->sideviewMarker("a"));
    EXPECT_FALSE(view->superview());
    EXPECT_EQ(sideview->sideviewMarkers().size(), 1u);
}

TEST_F(SideviewScrollViewTest, ATapMovesTheMapCameraThere) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->setDisplayedLevel(1, engine);
    ui::TouchInjector touches(window);
    // The camera target is at picture x 290; a tap at 490 is 10 m east at 20 points/m.
    touches.tap(onScreen({490, 600}));
    // Running the loop for 0.5 s lets the tap be recognised. The move is animated and keeps the
    // engine camera's zoom 19 and rotation 10, with a 5 cm tolerance on the 10 m distance.
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->taps, 1);
    ASSERT_EQ(engine->moves.size(), 1u);
    EXPECT_TRUE(engine->moves[0].animated);
    const cl::LocationCoordinate2D start{kMidLatitude, 11.0005};
    EXPECT_NEAR(GeoUtils::getDistanceBetween(start, engine->moves[0].camera->target()), 10, 0.05);
    EXPECT_EQ(engine->moves[0].camera->zoom(), 19.f);
    EXPECT_EQ(engine->moves[0].camera->rotation(), 10);

    // Without an engine a tap only tells the delegate.
    auto alone = QVLSideviewScrollView::create({0, 300, 275, 100});
    window->addSubview(alone);
    ASSERT_TRUE(alone->setupSideviewWith(picture(), writeDescription(smallBuilding())));
    alone->setDelegate(delegate);
    window->layoutIfNeeded();
    // alone sits at window y 300, so its own picture view converts the point.
    touches.tap(alone->sideviewImageView()->convertPointToView({490, 200}, nullptr));
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->taps, 2);
    EXPECT_EQ(engine->moves.size(), 1u);
}

TEST_F(SideviewScrollViewTest, ATapWhileALongPressHoldsThePictureIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->setDisplayedLevel(1, engine);
    // Scrolling off is the state a long press leaves the picture in (see the zooming drag test). A
    // tap then reaches neither the delegate nor the engine.
    sideview->scrollView()->setScrollEnabled(false);
    ui::TouchInjector(window).tap(onScreen({490, 600}));
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->taps, 0);
    EXPECT_TRUE(engine->moves.empty());
}

TEST_F(SideviewScrollViewTest, WithoutZoomingEveryDragStepMovesTheMapCamera) {
    const auto startCamera = engine->currentCamera;
    // Runs twice, with a fresh widget and reset counters and camera each time, so zooming switched
    // off before set-up and after it must behave alike.
    for (bool offBeforeSetUp : {false, true}) {
        SCOPED_TRACE(offBeforeSetUp ? "switched off before set-up" : "switched off after");
        sideview->removeFromSuperview();
        sideview = QVLSideviewScrollView::create({0, 0, 275, 250});
        window->addSubview(sideview);
        sideview->setDelegate(delegate);
        delegate->scrolls = 0;
        engine->moves.clear();
        engine->currentCamera = startCamera;
        if (offBeforeSetUp) {
            sideview->setEnableZooming(false);
        }
        ASSERT_NO_FATAL_FAILURE(setUpSideview());
        sideview->setDisplayedLevel(1, engine);
        if (!offBeforeSetUp) {
            sideview->setEnableZooming(false);
        }
        const cg::Point offset = sideview->scrollView()->contentOffset();
        // A 400-point drag across the picture in 10 steps over 0.3 s. With zooming off the picture
        // does not scroll; each step reported as a scroll gives exactly one engine move, not
        // animated.
        ui::TouchInjector(window).drag(onScreen({300, 600}), onScreen({700, 600}), 0.3, 10);
        EXPECT_GE(delegate->scrolls, 5);
        EXPECT_EQ(engine->moves.size(), static_cast<std::size_t>(delegate->scrolls));
        for (const auto& move : engine->moves) {
            EXPECT_FALSE(move.animated);
        }
        // Dragging to the right (east on this picture) moves the target east at every step.
        cl::LocationCoordinate2D previous{kMidLatitude, 11.0005};
        for (const auto& move : engine->moves) {
            // pi/2 radians is east, checked between each target and the one before it.
            EXPECT_NEAR(GeoUtils::getBearing(previous, move.camera->target()), std::numbers::pi / 2,
                        1e-3);
            previous = move.camera->target();
        }
        EXPECT_EQ(sideview->scrollView()->contentOffset(), offset);
        EXPECT_FALSE(sideview->scrollView()->isScrollEnabled());
    }
}

// A building described without height bands, over the engine itself: the camera's view
// is marked without height, and taps and drags tell the delegate but leave the map
// camera where it is (the picture has no metres scale to move it by).
TEST_F(SideviewScrollViewTest, WithoutHeightBandsThePictureMovesNoCamera) {
    Json description = smallBuilding();
    description["levels"] = {{{"levelNumber", 0}}, {{"levelNumber", 1}}};
    // A real scene view instead of the fake engine, so the rectangle's x comes from that view's
    // own projection; only finiteness and a positive width are checked.
    auto map = QuorvelMapEngineSceneView::create({0, 0, 320, 480});
    const cl::LocationCoordinate2D target{kMidLatitude, 11.0008};
    map->setCamera(QuorvelMapEngineCamera::create(target, 0, 0, 19), false);
    dispatch::RunLoop::main().runFor(0.1);
    ASSERT_NO_FATAL_FAILURE(setUpSideview(description));
    sideview->setDisplayedLevel(1, map);
    const cg::Rect marked = sideview->sideviewCameraRectangle()->frame();
    EXPECT_EQ(marked.origin.y, 0);
    EXPECT_EQ(marked.size.height, 0);
    EXPECT_TRUE(std::isfinite(marked.origin.x) && std::isfinite(marked.size.width));
    EXPECT_GT(marked.size.width, 0);

    ui::TouchInjector touches(window);
    touches.tap(onScreen({490, 600}));
    dispatch::RunLoop::main().runFor(0.5);
    // Zooming is switched off so the drag produces scroll callbacks instead of scrolling the
    // picture.
    sideview->setEnableZooming(false);
    touches.drag(onScreen({300, 600}), onScreen({700, 600}), 0.3, 10);
    dispatch::RunLoop::main().runFor(0.5);
    EXPECT_EQ(delegate->taps, 1);
    EXPECT_GE(delegate->scrolls, 5);
    auto camera = map->camera();
    EXPECT_NEAR(camera->target().latitude, target.latitude, 1e-9);
    EXPECT_NEAR(camera->target().longitude, target.longitude, 1e-9);
    EXPECT_EQ(camera->zoom(), 19.0f);
}

TEST_F(SideviewScrollViewTest, WithZoomingADragScrollsUnlessALongPressHoldsThePicture) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->setDisplayedLevel(1, engine);
    // At zoom 1 the picture is wider than the widget, so a plain drag scrolls it. The offset
    // grows, and neither the delegate nor the engine hears of it.
    sideview->scrollView()->setZoomScale(1.0, false);
    window->layoutIfNeeded();
    ui::TouchInjector touches(window);
    touches.drag({200, 100}, {100, 100}, 0.3, 10);
    EXPECT_EQ(delegate->scrolls, 0);
    EXPECT_TRUE(engine->moves.empty());
    EXPECT_GT(sideview->scrollView()->contentOffset().x, 0);

    // Hold, then drag: the drag moves the map and the picture scrolls again afterwards.
    const cg::Point offset = sideview->scrollView()->contentOffset();
    // Holding still for 0.7 s counts as a long press and turns scrolling off. The moves that
    // follow drive the map, and lifting the finger turns scrolling back on with the offset where
    // it was.
    window->touchDown(1, {150, 100});
    dispatch::RunLoop::main().runFor(0.7);
    EXPECT_FALSE(sideview->scrollView()->isScrollEnabled());
    for (int step = 1; step <= 5; ++step) {
        window->touchMove(1, {150.0 + 10 * step, 100});
        dispatch::RunLoop::main().runFor(0.02);
    }
    window->touchUp(1, {200, 100});
    dispatch::RunLoop::main().runFor(0.1);
    EXPECT_GT(delegate->scrolls, 0);
    EXPECT_FALSE(engine->moves.empty());
    EXPECT_EQ(sideview->scrollView()->contentOffset(), offset);
    EXPECT_TRUE(sideview->scrollView()->isScrollEnabled());
}

TEST_F(SideviewScrollViewTest, AnUnusableDescriptionLeavesTheWidgetAsItWas) {
    std::string error;
    // Each failure fills error with its reason, and a null picture fails too. None of them builds
    // a scroll view or a projection.
    EXPECT_FALSE(sideview->setupSideviewWith(
        picture(), *ns::URL::withString("https://example.com/sideview.json"), &error));
    EXPECT_NE(error.find("local files only"), std::string::npos);
    EXPECT_FALSE(sideview->setupSideviewWith(picture(), writeDescriptionText("{"), &error));
    EXPECT_NE(error.find("not JSON"), std::string::npos);
    EXPECT_FALSE(sideview->setupSideviewWith(nullptr, writeDescription(smallBuilding()), &error));
    EXPECT_TRUE(sideview->subviews().empty());
    EXPECT_FALSE(sideview->sideviewProjection());

    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    auto projection = sideview->sideviewProjection();
    Json noHeight = smallBuilding();
    noHeight["levels"] = {level(0, 0, 0), level(1, 0, 0)};  // bands of no height
    // After a good set-up, a failed one keeps the earlier projection and its single scroll view.
    EXPECT_FALSE(sideview->setupSideviewWith(picture(), writeDescription(noHeight), &error));
    EXPECT_NE(error.find("no height"), std::string::npos);
    EXPECT_EQ(sideview->sideviewProjection(), projection);
    EXPECT_EQ(sideview->subviews().size(), 1u);
}

TEST_F(SideviewScrollViewTest, ASecondSetUpReplacesTheFirst) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->updateSideviewMarkerWithIdentifier("a", {kMidLatitude, 11.001}, 1);
    std::weak_ptr<ui::ScrollView> first = sideview->scrollView();
    // The second set-up removes the first scroll view, which is then released, and drops markers
    // placed on the old picture.
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    EXPECT_EQ(sideview->subviews().size(), 1u);
    EXPECT_EQ(sideview->subviews()[0], sideview->scrollView());
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(sideview->sideviewMarkers().empty());
}

TEST_F(SideviewScrollViewTest, ReleasingTheWidgetReleasesItsPicture) {
    ASSERT_NO_FATAL_FAILURE(setUpSideview());
    sideview->setDisplayedLevel(1, engine);
    std::weak_ptr<SideviewImageView> pictureView = sideview->sideviewImageView();
    std::weak_ptr<QVLSideviewScrollView> widget = sideview;
    // The picture view points back to its widget, yet dropping the window's and the test's
    // references frees both, even with an engine attached: the back link does not keep the widget
    // alive.
    EXPECT_EQ(pictureView.lock()->parentScrollView(), sideview);
    sideview->removeFromSuperview();
    sideview.reset();
    EXPECT_TRUE(widget.expired());
    EXPECT_TRUE(pictureView.expired());
}

TEST_F(SideviewScrollViewTest, ThePictureDrawsNoPathWithoutItsWidget) {
    // Outside a widget the picture view draws only its picture: createImage answers a 20 x 10
    // image in the original grey. create refuses a null picture, and a view made without a picture
    // has no image to create or update.
    auto view = SideviewImageView::create(picture(20, 10));
    ASSERT_TRUE(view);
    EXPECT_FALSE(SideviewImageView::create(nullptr));
    auto image = view->createImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (cg::Size{20, 10}));
    EXPECT_EQ(image->pixelAt(5, 5), (gfx::Rgba8{230, 230, 230, 255}));
    auto withoutPicture = ui::View::make<SideviewImageView>(cg::Rect{0, 0, 10, 10});
    EXPECT_FALSE(withoutPicture->createImage());
    withoutPicture->updateImage();
    EXPECT_FALSE(withoutPicture->image());
}

}  // namespace

}  // namespace sideview_scroll_view_test
