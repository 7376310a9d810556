#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "QuorvelWendmoor/Markers/Clustering/QVLMapMarkerClusterAlgorithm.h"
#include "QuorvelWendmoor/support/ClusteringScene.h"
#include "QuorvelWendmoor/support/FakeMarkerLayer.h"
#include "QuorvelWendmoor/support/InertMapWrapper.h"
#include "QuorvelWendmoor/support/ReferenceClusterPass.h"

namespace {

using Algorithm = QVLMapMarkerClusterAlgorithm;

TEST(QVLMapMarkerClusterAlgorithmArithmeticTest, IntersectionAreaOverstatesNestedRectangles) {
    struct Case {
        cg::Point aMin, aMax, bMin, bMax;
        double area;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {5, 5}, {15, 15}, 25},
        {{0, 0}, {10, 10}, {2, 2}, {4, 4}, 16},     // inner maximum minus outer minimum
        {{2, 2}, {4, 4}, {0, 0}, {10, 10}, 16},     // the same, exchanged
        {{0, 0}, {10, 10}, {10, 0}, {20, 10}, 0},   // touching on an edge
        {{0, 0}, {10, 10}, {10, 10}, {20, 20}, 0},  // touching at a corner
        {{0, 0}, {10, 10}, {11, 0}, {20, 10}, 0},   // apart
        {{0, 0}, {10, 10}, {0, 20}, {10, 30}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Algorithm::intersectionAreaForRectangles(c.aMin, c.aMax, c.bMin, c.bMax), c.area)
            << c.bMin.x << "," << c.bMin.y;
    }
    EXPECT_EQ(Algorithm::distanceSquared({1, 2}, {4, 6}), 25.0);
}

// The helpers the pass and the plain steps share: a wrong constant here would pass every
// comparison between the two.
TEST(QVLMapMarkerClusterAlgorithmArithmeticTest, SearchMarginIsHalfOf30ScreenPointsInMapPoints) {
    struct Case {
        float zoom;
        double margin;
    };
    // The world is 2^28 map points wide, 2^(zoom - 1) x 256 screen points at a zoom.
    const Case cases[] = {{18, 120}, {20, 30}, {21, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(Algorithm::searchMarginForZoom(c.zoom), c.margin) << c.zoom;
    }
}

// A host's marker that answers only what a marker must.
class RequiredMembersMarker final : public QVLIndoorMapsMarkerWrapper {
  public:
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
};

TEST(QVLMapMarkerClusterAlgorithmArithmeticTest, RootAreaIsTheIconAreaOr50By50) {
    const auto withIcon = QVLIndoorMapDefaultMarkerWrapper::create();
    withIcon->setLastRenderedIcon(gfx::Image::filled(60, 40, {0, 0, 255, 255}, 2.0));
    struct Case {
        const char* what;
        std::shared_ptr<QVLIndoorMapsMarkerWrapper> marker;
        double area;
    };
    const Case cases[] = {
        {"no dimensions answered", std::make_shared<RequiredMembersMarker>(), 2500},
        {"default marker without icon", QVLIndoorMapDefaultMarkerWrapper::create(), 2500},
        {"icon of 30 x 20 points", withIcon, 600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Algorithm::rootAreaOfMarker(*c.marker), c.area) << c.what;
    }
}

// A map whose camera zoom and top zoom a test sets.
class ZoomMap final : public fake::InertMapWrapper {
  public:
    ZoomMap(double zoom, float supportedMaximum)
        : zoom_(zoom), supportedMaximum_(supportedMaximum) {}
    float mapSupportedZoomMax() const override { return supportedMaximum_; }
    QVLIndoorMapSDKCameraWrapperPtr camera() const override {
        return QVLMapEngineCameraWrapper::cameraWithTarget(clustering::kBuildingCentre, zoom_, 0,
                                                           0);
    }

  private:
    double zoom_;
    float supportedMaximum_;
};

TEST(QVLMapMarkerClusterAlgorithmArithmeticTest, TheTopZoomIsTheSmallerLimitWithinAThousandth) {
    struct Case {
        const char* what;
        double cameraZoom;
        float backendMaximum;
        float mapViewMaximum;
        bool atMaximum;
    };
    const Case cases[] = {
        {"at the map view's limit, below the backend's", 20, 23, 20, true},
        {"at the backend's limit, below the map view's", 21, 21, 22, true},
        {"at the larger of the two limits", 22, 21, 22, false},
        {"just within a thousandth", 20.0009, 23, 20, true},
        {"just beyond a thousandth", 19.998, 23, 20, false},
        {"half a level below", 19.5, 23, 20, false},
    };
    for (const Case& c : cases) {
        const Algorithm::Environment environment{
            std::make_shared<ZoomMap>(c.cameraZoom, c.backendMaximum), c.mapViewMaximum, 0.0f};
        EXPECT_EQ(Algorithm::cameraIsAtMaximumZoom(environment), c.atMaximum) << c.what;
    }
}

// Markers on a real engine map at zoom 20 (about one map point per screen point) and an
// algorithm fed with them.
class ClusterAlgorithmTest : public testing::Test {
  protected:
    QVLIndoorMapDefaultMarkerWrapperPtr at(double dx, double dy, double priority = 0) {
        auto marker = clustering::markerAtScreenPoint(*map, {512 + dx, 384 + dy}, priority);
        markers.push_back(marker);
        return marker;
    }
    void addAll() {
        for (const auto& marker : markers) {
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
    }
    Algorithm::Environment environment(float ratio = 0.0f) const {
        return {map, maxZoomLevel, ratio};
    }
    // The clusters, checked against the plain steps.
    std::vector<QVLMapMarkerClusterItemPtr> clusters(float ratio = 0.0f) {
        auto result = algorithm.clustersForZoom(zoom, environment(ratio));
        EXPECT_EQ(reference::comparable(result), reference::comparable(reference::clustersForZoom(
                                                     algorithm, zoom, environment(ratio))));
        return result;
    }
    static std::set<QVLIndoorMapsMarkerWrapperPtr> members(
        const QVLMapMarkerClusterItemPtr& cluster) {
        std::set<QVLIndoorMapsMarkerWrapperPtr> out;
        for (const auto& item : cluster->clusteredMarkers()) {
            out.insert(item->marker());
        }
        return out;
    }
    const QVLMapMarkerClusterItemPtr* clusterOf(const std::vector<QVLMapMarkerClusterItemPtr>& all,
                                                const QVLIndoorMapsMarkerWrapperPtr& root) {
        for (const auto& cluster : all) {
            if (cluster->originalMarker() == root) {
                return &cluster;
            }
        }
        return nullptr;
    }

    float zoom = 20.0f;
    float maxZoomLevel = 21.0f;  // below the top zoom unless a test says otherwise
    std::shared_ptr<QVLMapEngineMapWrapper> map = clustering::engineMap(zoom);
    std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> markers;
    Algorithm algorithm;
};

TEST_F(ClusterAlgorithmTest, TheMapStandsWhereTheTestsExpectIt) {
    const cg::Point centre = map->projectionPointForCoordinate(clustering::kBuildingCentre);
    EXPECT_NEAR(centre.x, 512, 1e-6);
    EXPECT_NEAR(centre.y, 384, 1e-6);
    EXPECT_EQ(map->camera()->zoom(), 20.0);
}

TEST_F(ClusterAlgorithmTest, NoMarkersNoClusters) {
    EXPECT_TRUE(algorithm.clustersForZoom(zoom, environment()).empty());
    EXPECT_TRUE(algorithm.clustersForZoom(zoom).empty());  // without a marker layer
}

TEST_F(ClusterAlgorithmTest, TwoMarkersAtOnePlaceMakeOneClusterRootedAtTheHigherPriority) {
    auto low = at(0, 0, 1);
    auto high = at(0, 0, 5);
    addAll();
    const auto result = clusters();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->originalMarker(), high);
    EXPECT_EQ(members(result[0]), (std::set<QVLIndoorMapsMarkerWrapperPtr>{low, high}));
}

TEST_F(ClusterAlgorithmTest, OverlapRatioDecidesWhetherNeighboursJoin) {
    // Icons of 50 points; centres 52 points apart do not overlap, but the neighbour's
    // position lies inside the root's icon grown by the margin (30 points at zoom 20).
    auto root = at(0, 0, 5);
    auto apart = at(52, 0, 1);
    auto coincident = at(0, 0, 3);
    addAll();
    struct Case {
        float ratio;
        std::size_t clusterCount;
        std::set<QVLIndoorMapsMarkerWrapperPtr> rootMembers;
    };
    const Case cases[] = {
        {0.0f, 1, {root, apart, coincident}},
        {-1.0f, 1, {root, apart, coincident}},  // 0 or less: no overlap test
        {0.4f, 2, {root, coincident}},          // equal icons at one place overlap by 0.5
        // At 0.5 nothing overlaps enough, the root not even with itself: every marker
        // stays unprocessed and roots a cluster of its own.
        {0.5f, 3, {root}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const auto result = clusters(c.ratio);
        EXPECT_EQ(result.size(), c.clusterCount);
        ASSERT_TRUE(clusterOf(result, root));
        EXPECT_EQ(members(*clusterOf(result, root)), c.rootMembers);
    }
}

TEST_F(ClusterAlgorithmTest, SelectedMarkerRootsFirstBelowTheTopZoomOnly) {
    auto important = at(0, 0, 10);
    auto selected = at(0, 0, 1);
    selected->setMarkerState(QVLIndoorMapMarkerStateSelected);
    addAll();

    auto result = clusters();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->originalMarker(), selected);

    maxZoomLevel = zoom;  // the camera now stands at the top zoom
    ASSERT_TRUE(Algorithm::cameraIsAtMaximumZoom(environment()));
    result = clusters();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->originalMarker(), important);
    EXPECT_EQ(members(result[0]), (std::set<QVLIndoorMapsMarkerWrapperPtr>{important, selected}));
}

TEST_F(ClusterAlgorithmTest, AMarkerThatDoesNotClusterRootsFirstAndCanCarryACount) {
    auto clusterable = at(0, 0, 10);
    auto loner = at(0, 0, 1);
    loner->setShouldBeExcludedFromClustering(true);
    auto otherLoner = at(5, 0, 0);
    otherLoner->setShouldBeExcludedFromClustering(true);
    addAll();
    const auto result = clusters();
    ASSERT_EQ(result.size(), 2u);
    // Both loners root before the clusterable marker and neither joins the other. The
    // first takes the clusterable marker in; the second, whose point lies closer to one
    // of that marker's corners, takes it over and so carries the count.
    ASSERT_TRUE(clusterOf(result, loner));
    EXPECT_EQ(members(*clusterOf(result, loner)), (std::set<QVLIndoorMapsMarkerWrapperPtr>{loner}));
    ASSERT_TRUE(clusterOf(result, otherLoner));
    EXPECT_EQ(members(*clusterOf(result, otherLoner)),
              (std::set<QVLIndoorMapsMarkerWrapperPtr>{otherLoner, clusterable}));
}

TEST_F(ClusterAlgorithmTest, AMarkerStandingOutsideItsIconMayFindNothing) {
    auto far = at(0, 0, 5);
    far->setMarkerAnchor({4.0, 4.0});  // the icon lies 150 points up and left
    auto neighbour = at(3, 3, 1);
    addAll();
    const auto result = clusters();
    ASSERT_TRUE(clusterOf(result, far));
    EXPECT_EQ(members(*clusterOf(result, far)), (std::set<QVLIndoorMapsMarkerWrapperPtr>{far}));
    ASSERT_TRUE(clusterOf(result, neighbour));
}

TEST_F(ClusterAlgorithmTest, ACloserLaterRootTakesANeighbourOver) {
    // b lies between a and c; a roots first and takes b, c roots next (it is outside a's
    // box) and takes b over when one of b's corners is closer to c.
    auto a = at(0, 0, 3);
    auto b = at(60, 0, 1);
    auto c = at(100, 0, 2);
    addAll();
    const auto result = clusters();
    ASSERT_TRUE(clusterOf(result, a));
    ASSERT_TRUE(clusterOf(result, c));
    EXPECT_EQ(members(*clusterOf(result, a)), (std::set<QVLIndoorMapsMarkerWrapperPtr>{a}));
    EXPECT_EQ(members(*clusterOf(result, c)), (std::set<QVLIndoorMapsMarkerWrapperPtr>{b, c}));
}

TEST_F(ClusterAlgorithmTest, TheSameMarkerAddedTwiceCountsOnce) {
    auto twice = at(0, 0, 5);
    auto other = at(10, 0, 1);
    markers.push_back(twice);
    addAll();
    const auto result = clusters();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]->clusteredMarkers().size(), 2u);
    EXPECT_EQ(members(result[0]), (std::set<QVLIndoorMapsMarkerWrapperPtr>{twice, other}));
}

TEST_F(ClusterAlgorithmTest, TheLayerEnvironmentIsRead) {
    auto layer = std::make_shared<fake::MarkerLayer>();
    layer->mapWrapper = map;
    layer->maxZoomLevel = 21;
    layer->overlapRatio = 0.5f;
    algorithm.setMapView(layer);
    at(0, 0, 1);
    at(0, 0, 2);
    addAll();
    EXPECT_EQ(algorithm.clustersForZoom(zoom).size(), 2u);  // the ratio 0.5 keeps them apart
    layer->overlapRatio = 0.0f;
    EXPECT_EQ(algorithm.clustersForZoom(zoom).size(), 1u);
}

// --- the priority order -----------------------------------------------------------------

class ComparatorDataSource final : public QVLIndoorMapsMapMarkerDataSource {
  public:
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t) override { return {}; }
    bool respondsToMarkerClusteringComparator() const override { return true; }
    QVLIndoorMapMarkerComparator markerClusteringComparator() override { return comparator; }
    QVLIndoorMapMarkerComparator comparator;
};

TEST_F(ClusterAlgorithmTest, SortsByDescendingPriorityOrByTheHostsComparator) {
    for (double priority : {3.0, 9.0, 1.0, 7.0, 5.0}) {
        at(priority, 0, priority);
    }
    addAll();
    std::vector<double> sorted;
    for (const auto& item : algorithm.clusterItems()) {
        sorted.push_back(item->marker()->markerPriority());
    }
    EXPECT_EQ(sorted, (std::vector<double>{9, 7, 5, 3, 1}));

    auto layer = std::make_shared<fake::MarkerLayer>();
    auto dataSource = std::make_shared<ComparatorDataSource>();
    dataSource->comparator = [](const QVLIndoorMapsMarkerWrapperPtr& a,
                                const QVLIndoorMapsMarkerWrapperPtr& b) {
        return a->markerPriority() < b->markerPriority() ? ns::ComparisonResult::OrderedAscending
                                                         : ns::ComparisonResult::OrderedDescending;
    };
    layer->dataSource = dataSource;
    algorithm.setMapView(layer);
    algorithm.sortClusterItemsByPriority();
    sorted.clear();
    for (const auto& item : algorithm.clusterItems()) {
        sorted.push_back(item->marker()->markerPriority());
    }
    EXPECT_EQ(sorted, (std::vector<double>{1, 3, 5, 7, 9}));
}

// A sort starts from the last one's order and rewrites only the places that change, so
// re-sorting after priorities change (and not changing them) must still give the full order.
TEST_F(ClusterAlgorithmTest, ResortingFollowsChangedPrioritiesFromTheLastOrder) {
    for (int i = 0; i < 300; ++i) {
        at(i % 20, i / 20, static_cast<double>((i * 37) % 300));
    }
    addAll();
    const auto priorities = [this] {
        std::vector<double> out;
        for (const auto& item : algorithm.clusterItems()) {
            out.push_back(item->marker()->markerPriority());
        }
        return out;
    };
    auto expected = priorities();
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(priorities(), expected);
    algorithm.sortClusterItemsByPriority();
    EXPECT_EQ(priorities(), expected);

    // Every marker moves: the order turns round, with a few equal priorities.
    for (auto& marker : markers) {
        marker->setMarkerPriority(std::floor(-marker->markerPriority() / 3));
    }
    algorithm.sortClusterItemsByPriority();
    expected = priorities();
    std::vector<double> sortedDescending = expected;
    std::sort(sortedDescending.begin(), sortedDescending.end(), std::greater<>());
    EXPECT_EQ(expected, sortedDescending);
    std::set<QVLIndoorMapsMarkerWrapperPtr> kept;
    for (const auto& item : algorithm.clusterItems()) {
        kept.insert(item->marker());
    }
    EXPECT_EQ(kept.size(), 300u);
    clusters();
}

TEST_F(ClusterAlgorithmTest, ASortWithInconsistentAnswersStaysInBoundsAndKeepsEveryMarker) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 500; ++i) {
        at(i % 40, i / 40, i % 3 == 0 ? nan : i % 7);
    }
    algorithm.addMarker(nullptr);  // ignored
    addAll();
    EXPECT_EQ(algorithm.clusterItems().size(), 500u);

    auto layer = std::make_shared<fake::MarkerLayer>();
    auto dataSource = std::make_shared<ComparatorDataSource>();
    auto random = std::make_shared<std::mt19937>(7);
    dataSource->comparator = [random](const QVLIndoorMapsMarkerWrapperPtr&,
                                      const QVLIndoorMapsMarkerWrapperPtr&) {
        return static_cast<ns::ComparisonResult>(static_cast<std::int64_t>((*random)() % 5) - 2);
    };
    layer->dataSource = dataSource;
    algorithm.setMapView(layer);
    algorithm.sortClusterItemsByPriority();

    std::set<QVLIndoorMapsMarkerWrapperPtr> kept;
    for (const auto& item : algorithm.clusterItems()) {
        kept.insert(item->marker());
    }
    EXPECT_EQ(kept.size(), 500u);
    // The pass still agrees with the plain steps on that order.
    clusters();
}

// --- against the plain steps ------------------------------------------------------------

// The pass projects all markers in batches under one camera and takes a shared latitude
// once; every record must still equal, bit for bit, the one projected point by point.
// More markers than one batch holds, odd anchors and sizes, turned and tilted cameras,
// and no map at all.
TEST(ClusterCornerRecordTest, BatchRecordsEqualThePointByPointProjections) {
    struct Case {
        double zoom;
        double bearing;
        double viewingAngle;
        bool withMap;
    };
    const Case cases[] = {
        {18, 0, 0, true},    {20, 0, 45, true}, {19.5, 123, 0, true},
        {21, 300, 60, true}, {18, 0, 0, false},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    auto markers = clustering::buildingMarkers(1300, 400, 11);
    for (std::size_t i = 0; i < markers.size(); i += 3) {
        markers[i]->setMarkerAnchor({unit(random) * 3 - 1, unit(random) * 3 - 1});
        markers[i]->setLastRenderedIcon(gfx::Image::filled(1 + static_cast<int>(unit(random) * 90),
                                                           1 + static_cast<int>(unit(random) * 90),
                                                           {0, 0, 0, 255}));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing << " tilt "
                                        << c.viewingAngle << " map " << c.withMap);
        const auto map =
            c.withMap ? clustering::engineMap(c.zoom, c.bearing, c.viewingAngle) : nullptr;
        std::vector<Algorithm::MarkerFootprint> footprints;
        for (const auto& marker : markers) {
            footprints.push_back(Algorithm::footprintOfMarker(*marker));
        }
        std::vector<QVLMapMarkerCornerRecord> records(markers.size());
        Algorithm::calculateCornerPositions(footprints, map.get(), records);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const auto plain = reference::cornerRecord(*markers[i], map.get());
            const bool same = records[i].mapPoints == plain.mapPoints &&
                              records[i].screenPoints == plain.screenPoints &&
                              records[i].size == plain.size;
            differing += same ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// Footprints scattered over a building, with every third marker given an odd anchor and
// icon size.
std::vector<Algorithm::MarkerFootprint> scatteredFootprints(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Algorithm::MarkerFootprint> footprints(count);
    for (std::size_t i = 0; i < count; ++i) {
        Algorithm::MarkerFootprint& footprint = footprints[i];
        footprint.position = {clustering::kBuildingCentre.latitude + (unit(random) - 0.5) * 0.005,
                              clustering::kBuildingCentre.longitude + (unit(random) - 0.5) * 0.007};
        if (i % 3 == 0) {
            footprint.anchor = {unit(random) * 3 - 1, unit(random) * 3 - 1};
            footprint.width = static_cast<float>(1 + unit(random) * 90);
            footprint.height = static_cast<float>(1 + unit(random) * 90);
        }
    }
    return footprints;
}

// Large batches are shared over the thread pool through a snapshot of the camera; every
// record must be, bit for bit, the one the calling thread alone computes (batches of two
// blocks stay on it) on turned and tilted cameras. Forty blocks and a short last one keep
// every worker busy with several blocks.
TEST(ClusterCornerRecordTest, RecordsSharedOverThreadsEqualTheSerialOnes) {
    struct Case {
        double zoom;
        double bearing;
        double viewingAngle;
    };
    const Case cases[] = {{18, 0, 0}, {20, 123, 45}, {21, 300, 60}};
    const auto footprints = scatteredFootprints(20'003, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing << " tilt "
                                        << c.viewingAngle);
        const auto map = clustering::engineMap(c.zoom, c.bearing, c.viewingAngle);
        ASSERT_NE(map->projectionSnapshot(), nullptr);
        std::vector<QVLMapMarkerCornerRecord> shared(footprints.size());
        Algorithm::calculateCornerPositions(footprints, map.get(), shared);
        std::vector<QVLMapMarkerCornerRecord> serial(footprints.size());
        const std::span<const Algorithm::MarkerFootprint> all(footprints);
        for (std::size_t start = 0; start < footprints.size(); start += 1024) {
            const std::size_t n = std::min<std::size_t>(1024, footprints.size() - start);
            Algorithm::calculateCornerPositions(all.subspan(start, n), map.get(),
                                                std::span(serial).subspan(start, n));
        }
        // A record is doubles only, without padding: equal bytes are equal bits.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < footprints.size(); ++i) {
            differing +=
                std::memcmp(&shared[i], &serial[i], sizeof(QVLMapMarkerCornerRecord)) == 0 ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// An adapter that gives no projection snapshot (a backend whose projection belongs to the
// main thread) is only ever asked on the calling thread, however many markers there are.
TEST(ClusterCornerRecordTest, AdapterWithoutSnapshotIsOnlyAskedOnTheCallingThread) {
    class ThreadRecordingMap final : public fake::InertMapWrapper {
      public:
        void projectionPointsForCoordinates(std::span<const cl::LocationCoordinate2D> in,
                                            std::span<cg::Point> out) const override {
            note();
            fake::InertMapWrapper::projectionPointsForCoordinates(in, out);
        }
        void projectionCoordinatesForPoints(
            std::span<const cg::Point> in, std::span<cl::LocationCoordinate2D> out) const override {
            note();
            fake::InertMapWrapper::projectionCoordinatesForPoints(in, out);
        }
        std::set<std::thread::id> threads() const {
            std::lock_guard lock(mutex_);
            return threads_;
        }

      private:
        void note() const {
            std::lock_guard lock(mutex_);
            threads_.insert(std::this_thread::get_id());
        }
        mutable std::mutex mutex_;
        mutable std::set<std::thread::id> threads_;
    };
    ThreadRecordingMap map;
    const auto footprints = scatteredFootprints(20'000, 6);
    std::vector<QVLMapMarkerCornerRecord> records(footprints.size());
    Algorithm::calculateCornerPositions(footprints, &map, records);
    EXPECT_EQ(map.threads(), std::set<std::thread::id>{std::this_thread::get_id()});
}

// A pass large enough to share its corner records over threads gives the plain steps'
// clusters on turned and tilted cameras.
TEST(ClusterAlgorithmRunsTest, PassWithCornersSharedOverThreadsGivesThePlainSteps) {
    struct Case {
        double zoom;
        double bearing;
        double viewingAngle;
        float ratio;
    };
    const Case cases[] = {{19, 30, 40, 0.0f}, {20, 200, 50, 0.4f}};
    auto markers = clustering::buildingMarkers(6000, 400, 13);
    for (std::size_t i = 0; i < markers.size(); i += 7) {
        markers[i]->setMarkerAnchor({0.2, 1.4});
    }
    Algorithm algorithm;
    for (const auto& marker : markers) {
        algorithm.addMarker(marker);
    }
    algorithm.sortClusterItemsByPriority();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing << " tilt "
                                        << c.viewingAngle);
        const auto map = clustering::engineMap(c.zoom, c.bearing, c.viewingAngle);
        const Algorithm::Environment environment{map, 21.5f, c.ratio};
        const auto zoom = static_cast<float>(c.zoom);
        EXPECT_EQ(reference::comparable(algorithm.clustersForZoom(zoom, environment)),
                  reference::comparable(reference::clustersForZoom(algorithm, zoom, environment)));
    }
}

struct RandomCase {
    double zoom;
    double bearing;
    double viewingAngle;
    float ratio;
    bool atTopZoom;
};

class ClusterAlgorithmReferenceTest : public testing::TestWithParam<RandomCase> {};

TEST_P(ClusterAlgorithmReferenceTest, GivesTheClustersOfThePlainSteps) {
    const RandomCase& c = GetParam();
    auto map = clustering::engineMap(c.zoom, c.bearing, c.viewingAngle);
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto markers = clustering::buildingMarkers(600, 300, seed);
        std::uniform_int_distribution<int> die(0, 19);
        std::uniform_real_distribution<double> unit(0, 1);
        Algorithm algorithm;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const auto& marker = markers[i];
            switch (die(random)) {
                case 0:
                    marker->setMarkerState(QVLIndoorMapMarkerStateSelected);
                    break;
                case 1:
                    marker->setShouldBeExcludedFromClustering(true);
                    break;
                case 2:
                    marker->setMarkerAnchor({unit(random) * 3 - 1, unit(random) * 3 - 1});
                    break;
                case 3:
                    marker->setLastRenderedIcon(gfx::Image::filled(
                        1 + static_cast<int>(unit(random) * 120),
                        1 + static_cast<int>(unit(random) * 120), {0, 0, 0, 255}));
                    break;
                case 4:  // a second marker at the same place
                    if (i > 0) {
                        marker->setMarkerPosition(markers[i - 1]->markerPosition());
                    }
                    break;
                case 5:  // the same marker twice
                    algorithm.addMarker(marker);
                    break;
                default:
                    break;
            }
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
        const Algorithm::Environment environment{
            map, c.atTopZoom ? static_cast<float>(c.zoom) : 21.5f, c.ratio};
        const auto fast = algorithm.clustersForZoom(static_cast<float>(c.zoom), environment);
        const auto plain =
            reference::clustersForZoom(algorithm, static_cast<float>(c.zoom), environment);
        EXPECT_EQ(reference::comparable(fast), reference::comparable(plain));
        EXPECT_GT(fast.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, ClusterAlgorithmReferenceTest,
    testing::Values(RandomCase{18, 0, 0, 0.0f, false}, RandomCase{19, 30, 40, 0.0f, false},
                    RandomCase{20, 0, 0, 0.3f, false}, RandomCase{20, 200, 50, 0.5f, false},
                    RandomCase{20, 0, 0, 0.0f, true}, RandomCase{21, 10, 0, 0.1f, false}));

// One algorithm serves many runs and a pass reuses the arrays of the last one: runs with more
// markers, fewer markers, moved markers and another zoom must each give the plain steps'
// clusters, with nothing left over from the run before.
TEST(ClusterAlgorithmRunsTest, EachRunGivesThePlainStepsWhateverRanBefore) {
    struct Run {
        std::size_t markers;
        std::uint32_t seed;
        double zoom;
        float ratio;
        bool moveHalf;
        // Markers moved after they were added: their items keep the old map points, their
        // corners follow the new positions.
        bool moveAfterAdding = false;
    };
    const Run runs[] = {
        {600, 1, 18, 0.0f, false}, {150, 2, 20, 0.3f, false},       {900, 3, 19, 0.0f, false},
        {900, 3, 19, 0.0f, true},  {40, 4, 18, 0.5f, false},        {0, 5, 18, 0.0f, false},
        {300, 6, 20, 0.0f, false}, {900, 7, 19, 0.0f, false, true}, {900, 7, 20, 0.2f, false, true},
    };
    Algorithm algorithm;
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << run.markers << " markers, seed " << run.seed);
        auto markers = clustering::buildingMarkers(run.markers, 300, run.seed);
        if (run.moveHalf) {
            for (std::size_t i = 0; i < markers.size(); i += 2) {
                const auto position = markers[i]->markerPosition();
                markers[i]->setMarkerPosition({position.latitude + 0.0004, position.longitude});
            }
        }
        algorithm.clearItems();
        for (const auto& marker : markers) {
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
        if (run.moveAfterAdding) {
            for (std::size_t i = 0; i < markers.size(); i += 3) {
                const auto position = markers[i]->markerPosition();
                markers[i]->setMarkerPosition({position.latitude, position.longitude + 0.00002});
            }
        }
        const auto map = clustering::engineMap(run.zoom);
        const Algorithm::Environment environment{map, 21.5f, run.ratio};
        const auto zoom = static_cast<float>(run.zoom);
        EXPECT_EQ(reference::comparable(algorithm.clustersForZoom(zoom, environment)),
                  reference::comparable(reference::clustersForZoom(algorithm, zoom, environment)));
    }
}

// The arrays a pass keeps for the next run are kept while runs stay about as large, and
// given back on clearing once they hold room for more than four times the markers.
TEST(ClusterAlgorithmRunsTest, ArraysOfAMuchLargerRunAreGivenBackOnClearing) {
    Algorithm algorithm;
    const auto map = clustering::engineMap(18);
    const Algorithm::Environment environment{map, 21.5f, 0.0f};
    const auto run = [&](std::size_t count) {
        algorithm.clearItems();
        for (const auto& marker : clustering::buildingMarkers(count, 300, 7)) {
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
        EXPECT_EQ(reference::comparable(algorithm.clustersForZoom(18.0f, environment)),
                  reference::comparable(reference::clustersForZoom(algorithm, 18.0f, environment)));
    };
    run(4000);
    EXPECT_GE(algorithm.keptItemCapacity(), 4000u);
    // Cleared with 4,000 and then with 1,500 markers held: kept.
    run(1500);
    run(200);
    EXPECT_GE(algorithm.keptItemCapacity(), 4000u);
    // Cleared with 200 markers held: the room for 4,000 goes back.
    algorithm.clearItems();
    EXPECT_EQ(algorithm.keptItemCapacity(), 0u);
    run(200);
    EXPECT_GE(algorithm.keptItemCapacity(), 200u);
    EXPECT_LE(algorithm.keptItemCapacity(), 800u);
}

}  // namespace

namespace {

// Each cluster's members in the order the cluster lists them: the root, then the others in
// the order the search met them.
std::vector<std::vector<std::size_t>> memberSequences(
    const std::vector<QVLMapMarkerClusterItemPtr>& clusters) {
    std::vector<std::vector<std::size_t>> out;
    for (const auto& cluster : clusters) {
        std::vector<std::size_t> members;
        for (const auto& item : cluster->clusteredMarkers()) {
            members.push_back(item->hash());
        }
        out.push_back(std::move(members));
    }
    return out;
}

}  // namespace

// Scenes where the pass's shortcuts are most at risk: many markers at one place, ties in the
// priority sort, a handful of markers in one quad-tree leaf, repeated markers, and a run
// without markers after one with many. On one algorithm in turn, so each run also starts
// from the arrays the run before left. Both the full clusters and the roots-and-counts
// answer must be the plain steps' clusters in the plain steps' root order.
TEST(ClusterAlgorithmRunsTest, ClustersAndRootsFollowThePlainStepsInRootOrder) {
    struct Scene {
        const char* name;
        std::size_t markers;
        double sideMetres;
        // Markers per group sharing one position (1: every marker has its own).
        std::size_t samePlace;
        bool equalPriorities;
        bool everyThirdAddedTwice;
        double zoom;
        float ratio;
    };
    const Scene scenes[] = {
        {"spread", 800, 300, 1, false, false, 19, 0.0f},
        {"all at one place", 300, 300, 300, false, false, 20, 0.0f},
        {"equal priorities", 600, 300, 1, true, false, 20, 0.0f},
        {"one leaf", 6, 3, 1, false, false, 21, 0.0f},
        {"groups at one place, equal priorities", 500, 200, 5, true, true, 19, 0.3f},
        {"no markers", 0, 300, 1, false, false, 18, 0.0f},
        {"equal priorities at the top zoom", 400, 200, 2, true, false, 21.5, 0.0f},
    };
    Algorithm algorithm;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto markers = clustering::buildingMarkers(scene.markers, scene.sideMetres, 17);
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (i % scene.samePlace != 0) {
                markers[i]->setMarkerPosition(markers[i - 1]->markerPosition());
            }
            if (scene.equalPriorities) {
                markers[i]->setMarkerPriority(50);
            }
        }
        algorithm.clearItems();
        for (std::size_t i = 0; i < markers.size(); ++i) {
            algorithm.addMarker(markers[i]);
            if (scene.everyThirdAddedTwice && i % 3 == 0) {
                algorithm.addMarker(markers[i]);
            }
        }
        algorithm.sortClusterItemsByPriority();
        const auto map = clustering::engineMap(scene.zoom);
        const Algorithm::Environment environment{map, 21.5f, scene.ratio};
        const auto zoom = static_cast<float>(scene.zoom);
        const auto plain = reference::clustersForZoom(algorithm, zoom, environment);
        EXPECT_EQ(reference::inRootOrder(algorithm.clustersForZoom(zoom, environment)),
                  reference::inRootOrder(plain));
        EXPECT_EQ(reference::rootsAndCounts(algorithm.clusterRootsForZoom(zoom, environment)),
                  reference::rootsAndCounts(plain));
        EXPECT_EQ(memberSequences(algorithm.clustersForZoom(zoom, environment)),
                  memberSequences(plain));
    }
}

// A sort lays the stored markers out anew; markers added after it, markers the quad tree
// refuses (no valid point) and runs before the next sort must all still give the plain
// steps' clusters in their root order.
TEST(ClusterAlgorithmRunsTest, MarkersAddedBetweenSortsAndMarkersOffTheMapKeepThePlainSteps) {
    Algorithm algorithm;
    const auto map = clustering::engineMap(19);
    const Algorithm::Environment environment{map, 21.5f, 0.0f};
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto plain = reference::clustersForZoom(algorithm, 19.0f, environment);
        EXPECT_EQ(reference::inRootOrder(algorithm.clustersForZoom(19.0f, environment)),
                  reference::inRootOrder(plain));
        EXPECT_EQ(reference::rootsAndCounts(algorithm.clusterRootsForZoom(19.0f, environment)),
                  reference::rootsAndCounts(plain));
    };
    auto first = clustering::buildingMarkers(300, 250, 21);
    first[5]->setMarkerPosition({std::numeric_limits<double>::quiet_NaN(), 11.575});
    first[9]->setMarkerPosition({95.0, 11.575});
    for (const auto& marker : first) {
        algorithm.addMarker(marker);
    }
    algorithm.sortClusterItemsByPriority();
    check("sorted");
    auto second = clustering::buildingMarkers(200, 250, 22);
    second[0]->setMarkerPosition({std::numeric_limits<double>::quiet_NaN(), 11.575});
    for (std::size_t i = 0; i < second.size(); ++i) {
        algorithm.addMarker(second[i]);
        if (i % 4 == 0) {
            algorithm.addMarker(first[i]);  // the same marker once more
        }
    }
    check("added after the sort");
    algorithm.sortClusterItemsByPriority();
    check("sorted again");
    algorithm.sortClusterItemsByPriority([](const auto& a, const auto& b) {
        // A comparator that sees most markers as equal: ties everywhere.
        const auto bucket = [](const auto& m) {
            return static_cast<int>(m->markerPriority()) / 40;
        };
        return bucket(a) == bucket(b)  ? ns::ComparisonResult::OrderedSame
               : bucket(a) > bucket(b) ? ns::ComparisonResult::OrderedAscending
                                       : ns::ComparisonResult::OrderedDescending;
    });
    check("sorted by a host comparator with ties");
}

// A marker left at latitude and longitude 0 among a building's markers: the pass searches
// the quad tree instead of the crowded grid and still gives the plain steps' clusters.
TEST(ClusterAlgorithmRunsTest, AMarkerFarFromTheBuildingKeepsThePlainSteps) {
    Algorithm algorithm;
    const auto map = clustering::engineMap(19);
    const Algorithm::Environment environment{map, 21.5f, 0.0f};
    auto markers = clustering::buildingMarkers(3000, 250, 23);
    markers[17]->setMarkerPosition({0.0, 0.0});
    for (const auto& marker : markers) {
        algorithm.addMarker(marker);
    }
    algorithm.sortClusterItemsByPriority();
    const auto plain = reference::clustersForZoom(algorithm, 19.0f, environment);
    EXPECT_EQ(reference::inRootOrder(algorithm.clustersForZoom(19.0f, environment)),
              reference::inRootOrder(plain));
    EXPECT_EQ(reference::rootsAndCounts(algorithm.clusterRootsForZoom(19.0f, environment)),
              reference::rootsAndCounts(plain));
}

namespace {

// The longitude whose map x is `x` exactly when there is one, else the nearest one above.
double longitudeAtMapX(double x) {
    double longitude = x / mk::MapSizeWorld.width * 360.0 - 180.0;
    while (mk::MapPointXForLongitude(longitude) > x) {
        longitude = std::nextafter(longitude, -180.0);
    }
    while (mk::MapPointXForLongitude(longitude) < x) {
        longitude = std::nextafter(longitude, 180.0);
    }
    return longitude;
}

// The latitude whose map y is `y` exactly when there is one, else the nearest one below
// (map y grows southwards).
double latitudeAtMapY(double y) {
    double latitude = mk::CoordinateForMapPoint({0, y}).latitude;
    while (mk::MapPointYForLatitude(latitude) > y) {
        latitude = std::nextafter(latitude, 90.0);
    }
    while (mk::MapPointYForLatitude(latitude) < y) {
        latitude = std::nextafter(latitude, -90.0);
    }
    return latitude;
}

// Markers standing exactly on each edge of the root's search box (its exact icon corners
// grown by the margin), and one step of the map point's precision inside and outside.
void addMarkersOnSearchBoxEdges(const QVLIndoorMapsMarkerWrapper& root,
                                const QVLIndoorMapSDKWrapper& map, double margin,
                                std::vector<QVLIndoorMapDefaultMarkerWrapperPtr>& markers) {
    const auto record = QVLMapMarkerClusterAlgorithm::calculateCornerPositionsForMarker(root, &map);
    double minX = record.mapPoints[0].x, maxX = minX;
    double minY = record.mapPoints[0].y, maxY = minY;
    for (const auto& point : record.mapPoints) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    const double edges[] = {minX - margin, maxX + margin};
    const double rows[] = {minY - margin, maxY + margin};
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;
    for (int step = -1; step <= 1; ++step) {
        for (double x : edges) {
            const double at = step == 0 ? x : std::nextafter(x, step * 1e300);
            auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
            marker->setMarkerPosition({latitudeAtMapY(midY), longitudeAtMapX(at)});
            markers.push_back(marker);
        }
        for (double y : rows) {
            const double at = step == 0 ? y : std::nextafter(y, step * 1e300);
            auto marker = QVLIndoorMapDefaultMarkerWrapper::create();
            marker->setMarkerPosition({latitudeAtMapY(at), longitudeAtMapX(midX)});
            markers.push_back(marker);
        }
    }
}

}  // namespace

// Neighbours standing exactly on the edges of a root's search box, or one step of the map
// point's precision inside or outside, and neighbours at about equal distances from two
// roots: a pass large enough to fit its projection decides these as the plain steps do.
TEST(ClusterAlgorithmRunsTest, NeighboursOnSearchBoxEdgesAndAtEqualDistancesKeepThePlainSteps) {
    const auto map = clustering::engineMap(20);
    const Algorithm::Environment environment{map, 21.5f, 0.0f};
    const double margin = Algorithm::searchMarginForZoom(20.0f);
    // Roots far apart (the highest priorities), on a grid over the view.
    std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> markers;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            markers.push_back(clustering::markerAtScreenPoint(
                *map, {64.0 + 128 * column, 64.0 + 128 * row}, 1000 + 8 * row + column));
        }
    }
    const std::size_t roots = markers.size();
    for (std::size_t r = 0; r < roots; ++r) {
        addMarkersOnSearchBoxEdges(*markers[r], *map, margin, markers);
    }
    // Pairs of roots 60 screen points apart with markers halfway between them: the second
    // root finds them at the distance the first one measured, up to rounding.
    for (int pair = 0; pair < 8; ++pair) {
        const double x = 64.0 + 128 * pair;
        markers.push_back(clustering::markerAtScreenPoint(*map, {x, 800}, 900 - 2 * pair));
        markers.push_back(clustering::markerAtScreenPoint(*map, {x + 60, 800}, 899 - 2 * pair));
        for (int copy = 0; copy < 3; ++copy) {
            markers.push_back(clustering::markerAtScreenPoint(*map, {x + 30, 800.0 + copy}));
        }
    }
    ASSERT_GE(markers.size(), 256u);  // enough for the pass to fit its projection
    Algorithm algorithm;
    for (const auto& marker : markers) {
        algorithm.addMarker(marker);
    }
    algorithm.sortClusterItemsByPriority();
    const auto plain = reference::clustersForZoom(algorithm, 20.0f, environment);
    EXPECT_EQ(reference::inRootOrder(algorithm.clustersForZoom(20.0f, environment)),
              reference::inRootOrder(plain));
    EXPECT_EQ(reference::rootsAndCounts(algorithm.clusterRootsForZoom(20.0f, environment)),
              reference::rootsAndCounts(plain));
}

// A root whose position lies far off the view while its anchor (in the thousands) draws its
// icon on the view, with neighbours on the edges of its search box and one step inside and
// outside. The root's screen position must not come from the fit's inverse, whose bound holds
// only for positions inside the fitted rectangle: at 300,000 points off the view its icon
// corners missed by several times the bound the pass allowed for them. Cameras turned by
// multiples of 90 degrees without tilt (where the pass uses the inverse), four directions
// off the view, and enough markers for the pass to fit its projection.
TEST(ClusterAlgorithmRunsTest, RootsPositionedFarOffTheViewKeepThePlainSteps) {
    struct Case {
        double zoom;
        double bearing;
    };
    const Case cases[] = {{20, 90}, {20, 0}, {20, 180}, {19, 270}, {21, 90}};
    constexpr double kFarOff = 300'000;
    // Where each root stands, in screen points from the view's centre, and where its icon
    // is drawn on the view.
    struct Root {
        cg::Point offset;
        cg::Point icon;
    };
    const Root roots[] = {{{kFarOff, 0}, {200, 200}},
                          {{-kFarOff, 0}, {800, 200}},
                          {{0, kFarOff}, {200, 600}},
                          {{0, -kFarOff}, {800, 600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " bearing " << c.bearing);
        const auto map = clustering::engineMap(c.zoom, c.bearing);
        const Algorithm::Environment environment{map, 21.5f, 0.0f};
        const auto zoom = static_cast<float>(c.zoom);
        std::vector<QVLIndoorMapDefaultMarkerWrapperPtr> markers;
        for (std::size_t r = 0; r < std::size(roots); ++r) {
            const cg::Point position{512 + roots[r].offset.x, 384 + roots[r].offset.y};
            auto root = clustering::markerAtScreenPoint(*map, position, 1000.0 - r);
            // The icon (50 x 50 points) centred on roots[r].icon.
            root->setMarkerAnchor({(position.x - roots[r].icon.x) / 50 + 0.5,
                                   (position.y - roots[r].icon.y) / 50 + 0.5});
            markers.push_back(root);
            addMarkersOnSearchBoxEdges(*root, *map, Algorithm::searchMarginForZoom(zoom), markers);
        }
        // Markers in a band across the middle of the view, apart from the roots' boxes.
        for (int i = 0; i < 300; ++i) {
            markers.push_back(
                clustering::markerAtScreenPoint(*map, {20.0 + 3.3 * i, 380.0 + (i % 7) * 3}));
        }
        Algorithm algorithm;
        for (const auto& marker : markers) {
            algorithm.addMarker(marker);
        }
        algorithm.sortClusterItemsByPriority();
        const auto plain = reference::clustersForZoom(algorithm, zoom, environment);
        EXPECT_EQ(reference::inRootOrder(algorithm.clustersForZoom(zoom, environment)),
                  reference::inRootOrder(plain));
        EXPECT_EQ(reference::rootsAndCounts(algorithm.clusterRootsForZoom(zoom, environment)),
                  reference::rootsAndCounts(plain));
    }
}
