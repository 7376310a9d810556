/*
 * Tests the core view's map distance scale on each core-view backend. It covers choosing a whole
 * distance and its bar width from points per metre, and writing distances in metric or imperial
 * units. It also checks that the bar is drawn anew only when its width changes and only while the
 * scale is switched on. A scripted adapter lets some tests set points per metre directly, while
 * others move the real camera through rests and gestures. The bar is the scale view's last
 * subview, and its label is the container's second subview.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/ui/Label.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineCameraWrapper.h"
#include "QuorvelWendmoor/support/CoreViewFixture.h"
#include "QuorvelWendmoor/support/InertMapWrapper.h"

// A named namespace: unity builds merge this file with neighbours that use the same names.
namespace map_scale_test {

using coretest::CoreViewFixture;

// Camera target for the scripted adapter and for the camera rests.
constexpr cl::LocationCoordinate2D kPlace{47.40025, 8.5006};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A map adapter whose scale a test sets; everything else is inert.
class ScriptedScaleAdapter final : public fake::InertMapWrapper {
  public:
    float mapSupportedZoomMax() const override { return 23.0f; }
    float mapSupportedZoomMin() const override { return 15.0f; }
    bool supportsTileUrls() const override { return false; }
    bool supportsTileFiles() const override { return false; }
    // Both conversions read the one field, so metres per point is its reciprocal.
    double pointsPerMeterAt(cl::LocationCoordinate2D) const override { return pointsPerMeter; }
    double metersPerPointAt(cl::LocationCoordinate2D) const override { return 1 / pointsPerMeter; }
    // A fixed camera at zoom 18 leaves pointsPerMeter as the only thing that changes between
    // steps.
    QVLIndoorMapSDKCameraWrapperPtr camera() const override {
        return QVLMapEngineCameraWrapper::cameraWithTarget(kPlace, 18.0);
    }

    double pointsPerMeter = 1.0;
};

class QVLMapScaleTest : public CoreViewFixture {
  protected:
    // The bar's container (the only subview of the scale view), or null.
    std::shared_ptr<ui::View> bar() const {
        const auto& drawn = view->mapScaleView()->subviews();
        // Later checks expect exactly one subview, so a redraw must replace the bar, not add one.
        return drawn.empty() ? nullptr : drawn.back();
    }
    static std::string textOf(const std::shared_ptr<ui::View>& container) {
        // at(1) throws if the container has fewer than two subviews; a non-label there reads "(no
        // label)".
        const auto label = std::dynamic_pointer_cast<ui::Label>(container->subviews().at(1));
        return label ? label->text() : std::string("(no label)");
    }
};

// --- choosing the bar ------------------------------------------------------------------------

TEST(QVLMapScaleChoiceTest, NearestWholeDistanceAndItsWidth) {
    struct Case {
        double pointsPerMeter;
        bool metric;
        double metres;
        double width;
    };
    // Each case aims at what 150 points cover, 150 / pointsPerMeter metres: 1.5 gives 100 m, 0.05
    // gives 3000 m, and 1000 gives 0.15 m, which is below the shortest candidate, so that
    // candidate, 2 m, is drawn 2000 points wide.
    const Case cases[] = {
        {1.5, true, 100.0, 150.0},    // 150 points cover exactly 100 m
        {1.2, true, 100.0, 120.0},    // 125 m lies halfway between 100 and 150: the first wins
        {0.05, true, 2000.0, 100.0},  // 3000 m: 2000 is nearer than 5000
        {1000.0, true, 2.0, 2000.0},  // closer than the shortest candidate
        {1.5, false, 300.0 / 3.28084, 150.0 * 300.0 / 3.28084 / 100.0},  // 100 m ~ 328 ft
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointsPerMeter);
        const auto scale =
            QVLIndoorMapCoreView::mapScaleForPointsPerMeter(c.pointsPerMeter, c.metric);
        ASSERT_TRUE(scale);
        // Imperial results stay in metres: 300 ft is stored as 300 / 3.28084.
        EXPECT_NEAR(scale->metres, c.metres, 1e-9);
        EXPECT_NEAR(scale->width, c.width, 1e-9);
    }
}

TEST(QVLMapScaleChoiceTest, NoBarWithoutAUsableScale) {
    // Not a number, zero, negative and infinite values, and a value so small that the distance it
    // implies is no finite number, give no bar in either unit.
    for (const double p : {kNaN, 0.0, -1.5, kInfinity, -kInfinity, 1e-320}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(QVLIndoorMapCoreView::mapScaleForPointsPerMeter(p, true));
        EXPECT_FALSE(QVLIndoorMapCoreView::mapScaleForPointsPerMeter(p, false));
    }
}

// --- distance texts --------------------------------------------------------------------------

TEST_P(QVLMapScaleTest, DistanceTexts) {
    struct Case {
        double metres;
        bool metric;
        std::string text;
    };
    // Numbers are cut toward zero, not rounded: 1999.9 gives "1999 m", 2500 gives "2 km" and -3.7
    // gives "-3 m". In imperial units, 400 m is 1312.3 ft and 500 m is about 0.31 mi, written with
    // two decimals, while 2000 m, about 1.24 mi, gives "1 mi".
    const Case cases[] = {
        {1999.9, true, "1999 m"},
        {2500.0, true, "2 km"},
        {0.4, true, "0 m"},
        {-3.7, true, "-3 m"},
        {400.0, false, "1312 ft"},
        {500.0, false, "0.31 mi"},
        {2000.0, false, "1 mi"},
        {2.0, false, "7 ft"},
        // No number, or too large to print as one: no text.
        {kNaN, true, ""},
        {kInfinity, true, ""},
        {-kInfinity, false, ""},
        {kNaN, false, ""},
        {1e300, true, ""},
        {-1e300, true, ""},
        {1e300, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(view->distanceStringForMeters(c.metres, c.metric), c.text);
    }
}

// --- the bar on the view ---------------------------------------------------------------------

TEST_P(QVLMapScaleTest, BarFollowsTheScaleAndKeepsItsViewsWhileTheWidthStays) {
    const auto adapter = std::make_shared<ScriptedScaleAdapter>();
    view->setMapViewWrapper(adapter);
    struct Step {
        double pointsPerMeter;
        bool redrawn;
        double width;
        const char* text;
    };
    // Steps run in order, each compared with the bar left by the one before. 1.205 would move the
    // width from 120 to about 120.5 points, under one point, so the old bar stays; NaN and 0 also
    // keep it. 0.05 redraws the bar as 2 km.
    const Step steps[] = {
        {1.5, true, 150.0, "100 m"},    {1.5, false, 150.0, "100 m"}, {1.2, true, 120.0, "100 m"},
        {1.205, false, 120.0, "100 m"},  // under a point
        {kNaN, false, 120.0, "100 m"},  {0.0, false, 120.0, "100 m"}, {0.05, true, 100.0, "2 km"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pointsPerMeter);
        const auto before = bar();
        adapter->pointsPerMeter = step.pointsPerMeter;
        view->updateMapScale();
        ASSERT_TRUE(bar());
        EXPECT_EQ(bar() != before, step.redrawn);
        EXPECT_EQ(view->mapScaleView()->subviews().size(), 1u);
        // The container is the bar's width plus 50 points and 15 high; the bar is a 5-point strip
        // at y 5.
        EXPECT_EQ(bar()->frame(), (cg::Rect{0, 0, step.width + 50.0, 15.0}));
        EXPECT_EQ(bar()->subviews().at(0)->frame(), (cg::Rect{0, 5, step.width, 5}));
        EXPECT_EQ(textOf(bar()), step.text);
    }
    // The scale view's own frame stays fixed whatever the bar's width.
    EXPECT_EQ(view->mapScaleView()->frame(), (cg::Rect{10, 10, 1, 1}));
}

TEST_P(QVLMapScaleTest, BarInTheHostsUnitsAndColour) {
    const auto adapter = std::make_shared<ScriptedScaleAdapter>();
    view->setMapViewWrapper(adapter);
    adapter->pointsPerMeter = 1.5;
    // At 1.5 points per metre, 150 points cover 100 m, about 328 ft, and the nearest candidate is
    // 300 ft.
    wendmoor->setUseMetricDistanceUnits(false);
    wendmoor->setMapScaleColor(cg::Color{1, 0, 0, 1});
    EXPECT_EQ(wendmoor->mapScaleColor(), (cg::Color{1, 0, 0, 1}));
    view->updateMapScale();
    ASSERT_TRUE(bar());
    EXPECT_EQ(textOf(bar()), "300 ft");
    EXPECT_EQ(bar()->subviews().at(0)->backgroundColor(), (cg::Color{1, 0, 0, 1}));
}

TEST_P(QVLMapScaleTest, CameraRestsAndGesturesDrawTheBarOnlyWhileSwitchedOn) {
    view->setMaximumAllowedScrollingDistanceFromLevelPlanBounds(-1.0);
    // Off by default, so resting draws no bar.
    EXPECT_FALSE(wendmoor->displayMapDistanceScale());
    restAt(kPlace, 18.0);
    EXPECT_FALSE(bar());

    wendmoor->setDisplayMapDistanceScale(true);
    restAt(kPlace, 18.0);
    const auto first = bar();
    ASSERT_TRUE(first);
    // The expected width comes from the same chooser fed with the backend's own scale, so the
    // check holds for every backend.
    const double expectedWidth = QVLIndoorMapCoreView::mapScaleForPointsPerMeter(
                                     view->mapViewWrapper()->pointsPerMeterAt(kPlace), true)
                                     ->width;
    EXPECT_NEAR(view->lastMapScaleScreenpointWidth(), expectedWidth, 1e-9);
    restAt(kPlace, 18.0);
    EXPECT_EQ(bar(), first);  // same scale: nothing redrawn

    // A new zoom changes points per metre and so the bar.
    restAt(kPlace, 17.3);
    const auto zoomedOut = bar();
    EXPECT_NE(zoomedOut, first);

    // Switched off: the bar drawn stays as it is.
    wendmoor->setDisplayMapDistanceScale(false);
    restAt(kPlace, 19.0);
    EXPECT_EQ(bar(), zoomedOut);
}

TEST_P(QVLMapScaleTest, AGestureStartRedrawsTheBar) {
    const auto adapter = std::make_shared<ScriptedScaleAdapter>();
    view->setMapViewWrapper(adapter);
    wendmoor->setDisplayMapDistanceScale(true);
    adapter->pointsPerMeter = 1.5;
    // false means the camera is moved by code.
    view->mapViewWillMoveFromGesture(false);  // moved by code: no update
    EXPECT_FALSE(bar());
    view->mapViewWillMoveFromGesture(true);
    ASSERT_TRUE(bar());
    EXPECT_DOUBLE_EQ(view->lastMapScaleScreenpointWidth(), 150.0);
    adapter->pointsPerMeter = 1.2;
    wendmoor->cameraScrolledExternally();  // the host moved the camera: a gesture too
    EXPECT_DOUBLE_EQ(view->lastMapScaleScreenpointWidth(), 120.0);
}

// Each TEST_P runs once per backend in kCoreViewBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, QVLMapScaleTest, testing::ValuesIn(coretest::kCoreViewBackends),
                         coretest::backendName);

}  // namespace map_scale_test
