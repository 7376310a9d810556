/*
 * Checks the default marker model: its starting values, its identity, how it rides in an adapter's
 * user data, and its size. It also checks when it hands an icon, a count badge or a host's cluster
 * icon to a fake marker adapter, and how position and visibility changes reach the adapter and the
 * marker layer. Each test gets a fresh fake marker layer, a map wrapper whose event delegate is
 * that layer, a fake adapter and a new marker. attach() puts the adapter on the map and gives it
 * to the marker; until a test calls it, updates stop at the marker. Image results are compared
 * with EXPECT_EQ on the image handles the marker and the factory return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/gfx/FixedTextMeasurer.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerSimple.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/UIColor+QVLWendmoorHex.h"
#include "QuorvelWendmoor/adapters/QVLMapEngineMapWrapper.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"

namespace {

// A host's own marker class that does not derive from the library's base.
class HostMarker final : public QVLIndoorMapsMarkerWrapper {
  public:
    // Every other accessor returns zero or empty and every setter does nothing, so the fixed hash
    // is the only thing that tells two instances apart.
    explicit HostMarker(std::size_t hashValue) : hashValue_(hashValue) {}
    std::size_t hash() const override { return hashValue_; }
    bool isEqual(const QVLIndoorMapsMarkerWrapper* other) const override {
        // Equal to any non-null marker with the same hash, whatever its class. The equality test
        // uses this to show that the library marker's comparison still says no in the other
        // direction.
        return other != nullptr && other->hash() == hashValue_;
    }
    QVLIndoorMapMarkerState markerState() const override { return 0; }
    void setMarkerState(QVLIndoorMapMarkerState) override {}
    QVLIndoorMapMarkerVisibility markerVisibility() const override { return 0; }
    void setMarkerVisibility(QVLIndoorMapMarkerVisibility) override {}
    cl::LocationCoordinate2D markerPosition() const override { return {}; }
    void setMarkerPosition(cl::LocationCoordinate2D) override {}
    std::int64_t markerLevelNumber() const override { return 0; }
    void setMarkerLevelNumber(std::int64_t) override {}
    std::any userInfo() const override { return {}; }
    void setUserInfo(std::any) override {}
    QVLIndoorMapSDKMarkerWrapperPtr mapImplementationMarker() const override { return nullptr; }
    void setMapImplementationMarker(QVLIndoorMapSDKMarkerWrapperPtr) override {}

  private:
    std::size_t hashValue_;
};

// A data source that draws cluster icons of its own (or answers null).
class ClusterImageDataSource final : public QVLIndoorMapsMapMarkerDataSource {
  public:
    // Offers no marker groups; only the cluster-image hook is exercised.
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t) override { return {}; }
    // Reports the optional cluster-image method as present. The badge table shows that the marker
    // still asks only when the layer's dataSource is set.
    bool respondsToClusterImageForMarker() const override { return true; }
    gfx::ImagePtr clusterImageForMarker(const QVLIndoorMapsMarkerWrapperPtr& marker,
                                        const gfx::ImagePtr& original,
                                        std::int64_t count) override {
        // Keeps the arguments of the last call so the badge test can check which marker, cached
        // icon and count were passed; a later call overwrites them.
        askedMarker = marker;
        askedOriginal = original;
        askedCount = count;
        return answer;
    }

    // Returned by every call; a null answer stands for a host that declines to draw.
    gfx::ImagePtr answer;
    // Stays null until the first call, so the badge test reads a null askedMarker as "the host was
    // never asked".
    QVLIndoorMapsMarkerWrapperPtr askedMarker;
    gfx::ImagePtr askedOriginal;
    std::int64_t askedCount = 0;
};

// A marker, its adapter and a map adapter whose event delegate is a marker layer.
class MarkerModelTest : public testing::Test {
  protected:
    void attach() {
        // The adapter gets its map first and is then handed to the marker. Tests that set values
        // before calling this check that those values stop at the marker or at an adapter with no
        // map.
        adapter->setMapView(mapWrapper);
        marker->setMapImplementationMarker(adapter);
    }

    std::shared_ptr<fake::MarkerLayer> layer = std::make_shared<fake::MarkerLayer>();
    // Built by an immediately called lambda so the map's event delegate is the fake layer from the
    // start. layer is declared earlier, so it is already initialised when this runs.
    std::shared_ptr<QVLMapEngineMapWrapper> mapWrapper = [this] {
        auto wrapper = QVLMapEngineMapWrapper::create();
        wrapper->setEventDelegate(layer);
        return wrapper;
    }();
    std::shared_ptr<fake::MarkerAdapter> adapter = std::make_shared<fake::MarkerAdapter>();
    QVLIndoorMapDefaultMarkerWrapperPtr marker = QVLIndoorMapDefaultMarkerWrapper::create();
};

// Pins the values of a marker nobody has touched: normal state, visible, anchor 0.5 by 0.5,
// clustering on, tappable but not draggable, no adapter, no icon and no user info, with an
// appearance in the general colour.
TEST_F(MarkerModelTest, StartsAsDescribed) {
    EXPECT_EQ(marker->markerState(), QVLIndoorMapMarkerStateNormal);
    EXPECT_EQ(marker->markerVisibility(), QVLIndoorMapMarkerVisibilityVisible);
    EXPECT_EQ(marker->markerPosition(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(marker->markerLevelNumber(), 0);
    EXPECT_EQ(marker->markerAnchor(), (cg::Point{0.5, 0.5}));
    EXPECT_EQ(marker->markerPriority(), 0.0);
    EXPECT_EQ(marker->clusterCount(), 0);
    EXPECT_TRUE(marker->markerIsTappable());
    EXPECT_FALSE(marker->markerIsDraggable());
    EXPECT_TRUE(marker->addMarkerClusterCountIndicator());
    EXPECT_TRUE(marker->shouldClusterMarker());
    EXPECT_FALSE(marker->userInfo().has_value());
    EXPECT_FALSE(marker->mapImplementationMarker());
    EXPECT_FALSE(marker->lastRenderedIcon());
    ASSERT_TRUE(marker->markerAppearance());
    EXPECT_EQ(marker->markerAppearance()->fontColor(), kQVLWendmoorAppearanceGeneralColor);

    // Exclusion wins over the clustering flag that started true.
    marker->setShouldBeExcludedFromClustering(true);
    EXPECT_FALSE(marker->shouldClusterMarker());
    // The simple marker has an anchor of its own, 0.5 by 1.0, unlike the 0.5 by 0.5 of the default
    // marker.
    EXPECT_EQ(QVLIndoorMapMarkerSimple::create()->markerAnchor(), (cg::Point{0.5, 1.0}));
}

// Identity rests on the uuid each marker gets when created. Two created markers differ, and hash()
// is the uuid's hash, so equal hashes alone do not make another class equal.
TEST_F(MarkerModelTest, EqualityFollowsTheHashOfTheIdentifier) {
    auto other = QVLIndoorMapDefaultMarkerWrapper::create();
    auto simple = QVLIndoorMapMarkerSimple::create();
    HostMarker sameHashHost(marker->hash());

    EXPECT_TRUE(marker->isEqual(marker.get()));
    EXPECT_FALSE(marker->isEqual(other.get()));
    EXPECT_FALSE(marker->isEqual(simple.get()));
    EXPECT_FALSE(marker->isEqual(nullptr));
    // A host class is never equal to a base-class marker, even with the same hash.
    EXPECT_FALSE(marker->isEqual(&sameHashHost));
    EXPECT_NE(marker->hash(), other->hash());
    EXPECT_EQ(marker->hash(), marker->uuid().hash());

    // Attaching and detaching keep the identity.
    attach();
    // Detaching the adapter from its map must leave the marker's identity untouched.
    adapter->setMapView(nullptr);
    EXPECT_TRUE(marker->isEqual(marker.get()));
}

// userDataForMarker wraps the marker in a std::any for the adapter, and markerFromUserData unwraps
// it to the same pointer. Any other payload, here an int or an empty any, yields null instead of
// failing.
TEST_F(MarkerModelTest, RidesInTheAdapterUserData) {
    QVLIndoorMapsMarkerWrapperPtr model = marker;
    adapter->setUserData(QVLIndoorMapsMarkerUserData::userDataForMarker(model));
    EXPECT_EQ(QVLIndoorMapsMarkerUserData::markerFromUserData(adapter->userData()), model);
    EXPECT_FALSE(QVLIndoorMapsMarkerUserData::markerFromUserData(std::any(42)));
    EXPECT_FALSE(QVLIndoorMapsMarkerUserData::markerFromUserData(std::any()));
}

// Before any icon exists the marker reports the 50 by 50 default. After the first render it
// reports the rendered icon's own size, 24 by 32 in this setup, and that icon is both what the
// adapter shows and lastRenderedIcon.
TEST_F(MarkerModelTest, MeasuresFiftyUntilItsFirstIconThenTheIcon) {
    EXPECT_EQ(marker->markerDimensions(), (cg::Size{50, 50}));
    attach();
    marker->setImageForMarker(adapter);
    EXPECT_EQ(marker->markerDimensions(), (cg::Size{24, 32}));
    EXPECT_EQ(adapter->icon(), marker->lastRenderedIcon());
}

// The first render asks the adapter once for the default image tinted in the appearance's font
// colour and passes the anchor on. A repeat with nothing changed hands nothing over, and a badge
// changes only what the adapter shows.
TEST_F(MarkerModelTest, FirstIconIsTheTintedDefaultImageWithTheAnchorLaterOnlyTheHandOver) {
    marker->setMarkerAnchor({0.25, 0.75});
    marker->markerAppearance()->setFontColor("FF0000");
    marker->setImageForMarker(adapter);
    ASSERT_EQ(adapter->askedColors.size(), 1u);
    EXPECT_EQ(adapter->askedColors[0], QVLWendmoorHex::colorWithQvlHexString("FF0000"));
    EXPECT_EQ(adapter->groundAnchor(), (cg::Point{0.25, 0.75}));
    const auto firstIcon = marker->lastRenderedIcon();

    // The adapter already shows that very image: nothing is handed over again.
    marker->setImageForMarker(adapter);
    EXPECT_EQ(adapter->askedColors.size(), 1u);
    // Anchor and icon were each set once in total: the second render saw the adapter already
    // showing that image and skipped both.
    EXPECT_EQ(adapter->groundAnchorUpdates, 1);
    EXPECT_EQ(adapter->iconUpdates, 1);
    EXPECT_EQ(adapter->icon(), firstIcon);

    // Another picture (here the count badge) is handed over.
    marker->setClusterCount(3);
    marker->setImageForMarker(adapter);
    EXPECT_EQ(adapter->iconUpdates, 2);
    EXPECT_NE(adapter->icon(), firstIcon);
    EXPECT_EQ(marker->lastRenderedIcon(), firstIcon);
}

// Without an appearance there is no colour to tint with, so the adapter is never asked and gets no
// icon.
TEST_F(MarkerModelTest, WithoutAppearanceNothingIsDrawn) {
    marker->setMarkerAppearance(nullptr);
    marker->setImageForMarker(adapter);
    EXPECT_TRUE(adapter->askedColors.empty());
    EXPECT_FALSE(adapter->icon());
    // A null adapter is ignored.
    marker->setImageForMarker(nullptr);
}

// One row of the badge table: cluster count, whether the count indicator is on, whether the layer
// has a data source with the cluster-icon hook, whether that source answers null, and whether the
// host should be asked.
struct BadgeCase {
    const char* name;
    std::int64_t clusterCount;
    bool indicator;
    bool hostDrawsClusterIcons;
    bool hostAnswersNull;
    bool expectHostAsked;
};

// The marker fixture with a BadgeCase as its parameter.
class MarkerBadgeTest : public MarkerModelTest, public testing::WithParamInterface<BadgeCase> {};

// Starts from a 10 by 10 cached icon. When the host is asked, its answer, null included, is
// exactly what the adapter shows. Otherwise the adapter shows the cached icon or a badge of the
// same size. In every row lastRenderedIcon stays the cached icon.
TEST_P(MarkerBadgeTest, HandsTheCachedIconOrTheHostsClusterIcon) {
    const BadgeCase& c = GetParam();
    auto dataSource = std::make_shared<ClusterImageDataSource>();
    dataSource->answer = c.hostAnswersNull ? nullptr : gfx::Image::filled(4, 4, {1, 2, 3, 255});
    if (c.hostDrawsClusterIcons) {
        // Without this the layer has no data source, so the host is never asked even though its
        // class claims the method.
        layer->dataSource = dataSource;
    }
    attach();
    const auto cached = gfx::Image::filled(10, 10, {0, 0, 0, 255});
    // Set directly so no default image is fetched; badge and host icon both start from this
    // picture.
    marker->setLastRenderedIcon(cached);
    marker->setClusterCount(c.clusterCount);
    marker->setAddMarkerClusterCountIndicator(c.indicator);

    marker->setImageForMarker(adapter);

    if (c.expectHostAsked) {
        EXPECT_EQ(adapter->icon(), dataSource->answer);
        EXPECT_EQ(dataSource->askedCount, c.clusterCount);
        EXPECT_EQ(dataSource->askedOriginal, cached);
        EXPECT_EQ(dataSource->askedMarker, marker);
    } else {
        EXPECT_FALSE(dataSource->askedMarker);
        // The cached icon itself, or the badge drawn on it.
        ASSERT_TRUE(adapter->icon());
        EXPECT_EQ(adapter->icon()->size(), cached->size());
    }
    EXPECT_EQ(marker->lastRenderedIcon(), cached);
}

// Counts 0 and 1 never ask the host, nor does a count of 3 with the indicator off or with no data
// source. A count of 3 with the indicator on and a source asks it, whether it answers an image or
// null. The name field becomes each case's test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerBadgeTest,
    testing::Values(BadgeCase{"count0", 0, true, true, false, false},
                    BadgeCase{"count1", 1, true, true, false, false},
                    BadgeCase{"count3IndicatorOff", 3, false, true, false, false},
                    BadgeCase{"count3HostImage", 3, true, true, false, true},
                    BadgeCase{"count3HostNull", 3, true, true, true, true},
                    BadgeCase{"count3NoHostMethod", 3, true, false, false, false}),
    [](const testing::TestParamInfo<BadgeCase>& info) { return info.param.name; });

// Every clustering run hands each root its picture again. The badge drawn last time is
// handed over while icon, count, appearance and text measurer are the same; any change
// draws it anew, and what is handed over is always what the factory draws.
TEST_F(MarkerModelTest, TheCountBadgeIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    attach();
    const auto cached = gfx::Image::filled(40, 40, {0, 0, 0, 255});
    marker->setLastRenderedIcon(cached);
    marker->setClusterCount(3);
    // Draws the badge from the marker's current state through the factory, with the arguments the
    // marker is expected to use. Matching it shows the marker handed over the factory's own result
    // for that state.
    const auto drawn = [&] {
        return QVLMapTextMarkerFactory::addClusterCountToIcon(marker->lastRenderedIcon(),
                                                              marker->clusterCount(), {40, 0}, 2,
                                                              marker->markerAppearance());
    };
    marker->setImageForMarker(adapter);
    const auto first = adapter->icon();
    ASSERT_TRUE(first);
    EXPECT_NE(first, cached);
    EXPECT_EQ(first, drawn());

    // Nothing changed: the same picture, even with the factory's cache emptied.
    QVLMapTextMarkerFactory::clearClusterBadgeCache();
    marker->setImageForMarker(adapter);
    EXPECT_EQ(adapter->icon(), first);

    // Each change below must give a picture different from the one before and matching a fresh
    // factory draw; SCOPED_TRACE names the change that failed.
    const auto expectNewBadge = [&](const char* change) {
        SCOPED_TRACE(change);
        const auto before = adapter->icon();
        marker->setImageForMarker(adapter);
        EXPECT_NE(adapter->icon(), before);
        EXPECT_EQ(adapter->icon(), drawn());
    };
    marker->markerAppearance()->setFontColor(std::string("FF0000"));
    expectNewBadge("font colour");
    marker->markerAppearance()->setFontSize(14);
    expectNewBadge("font size");
    marker->setClusterCount(12);
    expectNewBadge("count");
    marker->setLastRenderedIcon(gfx::Image::filled(40, 40, {9, 9, 9, 255}));
    expectNewBadge("icon");
    marker->setMarkerAppearance(QVLIndoorMapTextMarkerAppearance::create());
    expectNewBadge("appearance object");
    {
        // The scoped measurer is current only inside this block. A badge drawn under a different
        // measurer must not be reused.
        gfx::TextMeasurer::ScopedCurrent measurer(std::make_shared<gfx::FixedTextMeasurer>(14.0));
        expectNewBadge("text measurer");
    }
}

// A host thread may set the icon while the main thread reads the marker's size: every
// reading is a size some icon had, never the width of one with the height of another.
TEST_F(MarkerModelTest, DimensionsAreReadWholeWhileAnotherThreadSetsIcons) {
    // Neither size equals the default, so a torn read would show as a mixed size such as 10 by 60
    // and fail the check.
    const auto narrow = gfx::Image::filled(10, 20, {0, 0, 0, 255});
    const auto wide = gfx::Image::filled(30, 60, {0, 0, 0, 255});
    std::atomic<bool> done{false};
    // 20000 alternating sets end on an odd index, so the last icon set is the wide one, which the
    // final check after the join expects.
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            marker->setLastRenderedIcon(i % 2 == 0 ? narrow : wide);
        }
        done = true;
    });
    std::size_t readings = 0;
    // Reads at least once even if the writer has already finished. The default size also counts as
    // whole, since a read may come before the first icon is set.
    while (!done || readings == 0) {
        const cg::Size size = marker->markerDimensions();
        const bool whole = size == narrow->size() || size == wide->size() ||
                           size == cg::Size{kDefaultMarkerWidth, kDefaultMarkerHeight};
        if (!whole) {
            // Not ASSERT: the writer uses this frame's locals until it is joined.
            ADD_FAILURE() << size.width << " x " << size.height;
            // Stops reading at the first torn size; the join below still runs, so the writer never
            // outlives the locals it uses.
            break;
        }
        ++readings;
    }
    writer.join();
    EXPECT_EQ(marker->markerDimensions(), wide->size());
}

// A position set before attaching is only stored. Once the adapter is attached, each set reaches
// it exactly once.
TEST_F(MarkerModelTest, PositionFollowsToTheAdapterWhenThereIsOne) {
    marker->setMarkerPosition({48.1, 11.5});
    EXPECT_EQ(adapter->positionUpdates, 0);
    attach();
    marker->setMarkerPosition({48.2, 11.6});
    EXPECT_EQ(adapter->positionUpdates, 1);
    EXPECT_EQ(adapter->position(), (cl::LocationCoordinate2D{48.2, 11.6}));
}

// A visibility change asks for a layer pass only when the marker has an adapter, that adapter is
// on a map, and the map's event delegate is a marker layer. Any integer, here 7, is stored as
// given.
TEST_F(MarkerModelTest, VisibilityAsksForALayerPassOnlyWhereALayerShowsTheMarker) {
    marker->setMarkerVisibility(QVLIndoorMapMarkerVisibilityHidden);
    EXPECT_EQ(layer->layerPasses, 0);  // no adapter

    marker->setMapImplementationMarker(adapter);
    marker->setMarkerVisibility(QVLIndoorMapMarkerVisibilityVisible);
    EXPECT_EQ(layer->layerPasses, 0);  // adapter not on a map

    attach();
    marker->setMarkerVisibility(7);
    EXPECT_EQ(marker->markerVisibility(), 7);
    EXPECT_EQ(layer->layerPasses, 1);

    // A plain event delegate in place of the layer means no marker layer is found, so the count
    // stays at 1.
    mapWrapper->setEventDelegate(std::make_shared<QVLIndoorMapSDKEventDelegate>());
    marker->setMarkerVisibility(QVLIndoorMapMarkerVisibilityVisible);
    EXPECT_EQ(layer->layerPasses, 1);  // the map reports to something that is no layer
}

// For the simple marker, setMarkerColor also sets the appearance's font colour as a hex string,
// and the first render asks the adapter for exactly that tint.
TEST_F(MarkerModelTest, SimpleMarkerColourCountsOnlyBeforeTheFirstIcon) {
    auto simple = QVLIndoorMapMarkerSimple::create();
    simple->setMarkerColor(cg::Color::rgba(0, 0, 1));
    EXPECT_EQ(simple->markerAppearance()->fontColor(), "0000FF");
    EXPECT_EQ(simple->markerColor(), cg::Color::rgba(0, 0, 1));

    simple->setImageForMarker(adapter);
    ASSERT_EQ(adapter->askedColors.size(), 1u);
    EXPECT_EQ(adapter->askedColors[0], cg::Color::rgba(0, 0, 1));
    const auto icon = simple->markerIcon();

    // The icon already exists, so the new colour is stored but neither asked for nor drawn, and
    // markerIcon keeps the first icon.
    simple->setMarkerColor(cg::Color::rgba(0, 1, 0));
    simple->setImageForMarker(adapter);
    EXPECT_EQ(simple->markerIcon(), icon);
    EXPECT_EQ(adapter->askedColors.size(), 1u);

    // An icon of the host's own is shown unchanged.
    const auto own = gfx::Image::filled(8, 8, {9, 9, 9, 255});
    simple->setMarkerIcon(own);
    simple->setImageForMarker(adapter);
    EXPECT_EQ(adapter->icon(), own);
}

}  // namespace
