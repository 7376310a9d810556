/*
 * Exercises RouteCalculator on the small test venue: each test builds a request through the
 * fixture's route helper, runs it on the venue graph and checks the steps, turn-by-turn
 * directions, length, chosen target and approach flag. Step positions are compared through where,
 * which gives rounded local metres plus level, so expectations are small exact numbers. The 20 m
 * corridors and 8 m stairs of the same layout recur across tests; one test swaps in a graph of its
 * own before routing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Outside/TarnwickSDK/RouteCalculator.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

using nlohmann::json;

class RouteTest : public TarnwickTest {
  protected:
    void SetUp() override {
        TarnwickTest::SetUp();
        loadSmallVenue();
    }

    // Directions are always computed, and every step location gets the timestamp 42. The approach
    // distance is read from the controller's behaviour on each call, so setApproachDistance
    // applies to routes made after it.
    RouteResult route(RouteEnd start, std::vector<RouteEnd> targets, bool barrierFree = false) {
        RouteCalculator::Request request;
        request.start = start;
        request.targets = std::move(targets);
        request.barrierFree = barrierFree;
        request.computeDirections = true;
        request.approachDistance = controller()->behaviour().approachDistance();
        request.timestamp = 42;
        return RouteCalculator::calculate(controller()->venue()->graph(), request);
    }

    static RouteEnd at(double x, double y, int level) { return {level, SmallVenue::at(x, y)}; }

    // Direction codes in route order; the case names in
    // EveryDirectionCodeComesOutWhereTheRouteAsksForIt tell which situation yields each code.
    static std::vector<int64_t> codes(const RouteResult& r) {
        std::vector<int64_t> result;
        for (const auto& d : r.directions) {
            result.push_back(d->turnByTurnRouteDirection());
        }
        return result;
    }

    // One neighbour type per step, which names how it is travelled; the final step is "target".
    static std::vector<std::string> types(const RouteResult& r) {
        std::vector<std::string> result;
        for (const auto& s : r.steps) {
            result.push_back(s->neighbourType());
        }
        return result;
    }

    // The step's position in local metres, rounded to centimetres, and its level.
    static std::tuple<double, double, double> where(const cl::Location& l) {
        // Rounding to hundredths lets whole-metre expectations compare exactly despite conversion
        // error; the altitude carries the level number.
        Vec2 p = SmallVenue::local(l.coordinate());
        return {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100, l.altitude()};
    }
};

TEST_F(RouteTest, TakesTheStairsUpAndDescribesEveryStep) {
    auto r = route(at(20, 0, 0), {at(0, 20, 1)});
    ASSERT_EQ(r.steps.size(), 6u);
    using W = std::tuple<double, double, double>;
    const std::vector<W> expected = {W{20, 0, 0}, W{0, 0, 0},   W{0, 0, 1},
                                     W{20, 0, 1}, W{20, 20, 1}, W{0, 20, 1}};
    // The stairs step counts 8 m although its ends share x and y, and the target step has none
    // left: 20 + 8 + 20 + 20 + 20 = 88 m, the length checked below.
    const std::vector<double> distances = {20, 8, 20, 20, 20, 0};
    const std::vector<double> factors = {1, 1.5, 1, 1, 1, 1};
    // Compass bearings in local axes: 0 toward +y, 90 toward +x, 270 toward -x; the stairs step
    // keeps the 270 of the walk into it.
    const std::vector<double> headings = {270, 270, 90, 0, 270, 270};
    for (std::size_t i = 0; i < r.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(where(r.steps[i]->routeStepStartLocation()), expected[i]);
        EXPECT_NEAR(r.steps[i]->realDistanceToNextStepLocation(), distances[i], 0.01);
        EXPECT_DOUBLE_EQ(r.steps[i]->timeDelayMultiplicator(), factors[i]);
        // Adding 0.5 before fmod and removing it after maps 359.8 to -0.2, so a heading just under
        // 360 still matches an expected 0.
        EXPECT_NEAR(std::fmod(r.steps[i]->heading() + 0.5, 360.0) - 0.5, headings[i], 0.1);
        EXPECT_DOUBLE_EQ(r.steps[i]->routeStepStartLocation().timestamp(), 42);
    }
    EXPECT_EQ(types(r),
              (std::vector<std::string>{"walk", "stairs", "walk", "walk", "walk", "target"}));
    EXPECT_NEAR(r.length, 88, 0.05);
    EXPECT_FALSE(r.approached);
}

TEST_F(RouteTest, BarrierFreeRoutesTakeTheElevator) {
    auto r = route(at(20, 0, 0), {at(0, 20, 1)}, true);
    EXPECT_EQ(types(r),
              (std::vector<std::string>{"walk", "elevator", "walk", "walk", "walk", "target"}));
    EXPECT_DOUBLE_EQ(r.steps[1]->timeDelayMultiplicator(), 5.0);
    // Only the second code differs from the stairs route's {7, 2, 2, 9}.
    EXPECT_EQ(codes(r), (std::vector<int64_t>{7, 3, 2, 9}));
    EXPECT_EQ(r.directions[0]->neighbourType(), "elevator");
}

TEST_F(RouteTest, TurnByTurnDirectionsFollowTheRoute) {
    auto r = route(at(20, 0, 0), {at(0, 20, 1)});
    ASSERT_EQ(codes(r), (std::vector<int64_t>{7, 2, 2, 9}));
    // The level-change direction points at the stairs foot, 20 m ahead, and names level 1 as where
    // it leads.
    const auto& up = r.directions[0];
    EXPECT_NEAR(up->distanceUntilForNextTurnDirection(), 20, 0.01);
    EXPECT_EQ(up->levelNumberForNextDirection(), 1);
    EXPECT_EQ(up->neighbourType(), "stairs");
    EXPECT_EQ(where(up->waypointInRouteForNextTurnDirection()),
              (std::tuple<double, double, double>{0, 0, 0}));
    const auto& left = r.directions[1];
    EXPECT_NEAR(left->distanceUntilForNextTurnDirection(), 28, 0.01);  // stairs and corridor
    EXPECT_EQ(left->levelNumberForNextDirection(), 1);
    EXPECT_EQ(where(left->directionsArrowDisplayLocation()),
              (std::tuple<double, double, double>{20, 0, 1}));
    EXPECT_NEAR(left->headingForDirectionsArrow(), 0, 0.1);  // the way out of the turn
    // Index 3 skips the second left turn; the final direction covers the last corridor and points
    // at the target itself.
    const auto& destination = r.directions[3];
    EXPECT_EQ(destination->neighbourType(), "target");
    EXPECT_NEAR(destination->distanceUntilForNextTurnDirection(), 20, 0.01);
    EXPECT_EQ(where(destination->waypointInRouteForNextTurnDirection()),
              (std::tuple<double, double, double>{0, 20, 1}));
}

// Each case is routed alone and must yield exactly its codes; every list ends in 9, even when
// start and target coincide.
TEST_F(RouteTest, EveryDirectionCodeComesOutWhereTheRouteAsksForIt) {
    struct Case {
        const char* name;
        RouteEnd start;
        RouteEnd target;
        std::vector<int64_t> codes;
    };
    const std::vector<Case> cases = {
        {"turn left", at(0, 0, 0), at(20, 20, 0), {2, 9}},
        {"turn right", at(0, 0, 0), at(20, -20, 0), {3, 9}},
        {"straight ahead, then bear left", at(0, 0, 0), at(60, 17, 0), {1, 5, 9}},
        {"straight ahead, then bear right", at(0, 0, 0), at(60, -17, 0), {1, 6, 9}},
        {"bear left, then turn back", at(0, 0, 0), at(44, -8, 0), {1, 5, 4, 9}},
        {"level up", at(20, 0, 0), at(20, 0, 1), {7, 9}},
        {"level down", at(0, 20, 1), at(20, 20, 0), {3, 3, 8, 2, 9}},
        {"already there", at(20, 20, 0), at(20, 20, 0), {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = route(c.start, {c.target});
        EXPECT_EQ(codes(r), c.codes);
    }
}

// The straight-ahead direction runs 40 m to the corner at (40, 0), where bear-left shares its
// waypoint at distance 0 instead of adding a leg; the last leg is hypot(20, 17) ≈ 26.25 m.
TEST_F(RouteTest, StraightAheadLeadsToTheFirstTurnWithoutStub) {
    auto r = route(at(0, 0, 0), {at(60, 17, 0)});
    ASSERT_EQ(codes(r), (std::vector<int64_t>{1, 5, 9}));
    EXPECT_NEAR(r.directions[0]->distanceUntilForNextTurnDirection(), 40, 0.01);
    EXPECT_EQ(where(r.directions[0]->waypointInRouteForNextTurnDirection()),
              where(r.directions[1]->waypointInRouteForNextTurnDirection()));
    EXPECT_NEAR(r.directions[1]->distanceUntilForNextTurnDirection(), 0, 0.01);
    EXPECT_NEAR(r.directions[2]->distanceUntilForNextTurnDirection(), std::hypot(20, 17), 0.01);
}

// The start lies 3 m off the corridor; the route drops south onto it at (10, 0) without a
// direction of its own, so the first one is the left turn 3 + 10 = 13 m away.
TEST_F(RouteTest, AStartBesideThePathsJoinsThemWithoutATurn) {
    auto r = route(at(10, 3, 0), {at(20, 20, 0)});
    ASSERT_EQ(r.steps.size(), 4u);
    EXPECT_EQ(where(r.steps[0]->routeStepStartLocation()),
              (std::tuple<double, double, double>{10, 3, 0}));
    EXPECT_EQ(where(r.steps[1]->routeStepStartLocation()),
              (std::tuple<double, double, double>{10, 0, 0}));
    EXPECT_NEAR(r.steps[0]->realDistanceToNextStepLocation(), 3, 0.01);
    EXPECT_NEAR(r.steps[0]->heading(), 180, 0.1);
    EXPECT_NEAR(r.steps[1]->realDistanceToNextStepLocation(), 10, 0.01);
    EXPECT_EQ(codes(r), (std::vector<int64_t>{2, 9}));
    EXPECT_NEAR(r.directions[0]->distanceUntilForNextTurnDirection(), 13, 0.01);
}

// With the default approach distance 1.5 m counts as approached and 10 m does not; raising it to
// 12 m flips the 10 m case.
TEST_F(RouteTest, ApproachIsReportedWithinTheApproachDistance) {
    EXPECT_TRUE(route(at(1.5, 20, 1), {at(0, 20, 1)}).approached);
    EXPECT_FALSE(route(at(10, 20, 1), {at(0, 20, 1)}).approached);
    controller()->behaviour().setApproachDistance(12);
    EXPECT_TRUE(route(at(10, 20, 1), {at(0, 20, 1)}).approached);
    // The way to go counts, not the distance through walls.
    EXPECT_FALSE(route(at(20, 0, 0), {at(20, 0, 1)}).approached);
}

// The target at (20, -20, 0) is one 20 m corridor away, shorter than the 88 m trip to (0, 20, 1).
TEST_F(RouteTest, TheNearestTargetWins) {
    auto r = route(at(20, 0, 0), {at(0, 20, 1), at(20, -20, 0), at(60, 17, 0)});
    EXPECT_EQ(r.targetIndex, 1u);
    EXPECT_EQ(where(r.steps.back()->routeStepStartLocation()),
              (std::tuple<double, double, double>{20, -20, 0}));
    // Equally near targets: the first one listed.
    auto tie = route(at(20, 0, 0), {at(40, 0, 0), at(0, 0, 0)});
    // Both tie targets are 20 m away along the same corridor, one in each direction.
    EXPECT_EQ(tie.targetIndex, 0u);
}

// Unroutable requests give an empty step list: a level without paths, a nonexistent level, no
// targets, or a NaN or infinite coordinate.
TEST_F(RouteTest, NoRouteGivesNoStepsAndNeverACrash) {
    EXPECT_TRUE(route(at(20, 0, 0), {at(0, 0, 2)}).steps.empty());  // level without paths
    EXPECT_TRUE(route(at(0, 0, 2), {at(20, 0, 0)}).steps.empty());
    EXPECT_TRUE(route(at(0, 0, 7), {at(20, 0, 0)}).steps.empty());  // no such level
    EXPECT_TRUE(route(at(20, 0, 0), {}).steps.empty());
    EXPECT_TRUE(route({0, {NAN, 20}}, {at(20, 0, 0)}).steps.empty());
    EXPECT_TRUE(route(at(20, 0, 0), {{0, {INFINITY, 0}}}).steps.empty());
    // A reachable target among unreachable ones is still found.
    auto r = route(at(20, 0, 0), {at(0, 0, 2), {0, {NAN, NAN}}, at(20, 20, 0)});
    // The index still counts the skipped unreachable targets.
    EXPECT_EQ(r.targetIndex, 2u);
}

// Exact equality, not tolerances: repeated requests must agree bit for bit.
TEST_F(RouteTest, RoutesAreDeterministic) {
    auto first = route(at(3, 7, 0), {at(0, 20, 1), at(60, -17, 0)});
    auto second = route(at(3, 7, 0), {at(0, 20, 1), at(60, -17, 0)});
    ASSERT_EQ(first.steps.size(), second.steps.size());
    for (std::size_t i = 0; i < first.steps.size(); ++i) {
        EXPECT_EQ(first.steps[i]->routeStepStartLocation().coordinate(),
                  second.steps[i]->routeStepStartLocation().coordinate());
        EXPECT_EQ(first.steps[i]->realDistanceToNextStepLocation(),
                  second.steps[i]->realDistanceToNextStepLocation());
        EXPECT_EQ(first.steps[i]->heading(), second.steps[i]->heading());
    }
    EXPECT_EQ(codes(first), codes(second));
}

// Its own graph: 25 m corridors on levels 0 and 1, stairs between their east ends, and a one-way
// escalator from P0 up to P1.
TEST_F(RouteTest, OneWayEscalatorsAreOnlyRiddenTheirWay) {
    auto node = [](const char* id, int level, double x, double y) {
        json n = SmallVenue::coordinate(x, y);
        n["id"] = id;
        n["level"] = level;
        return n;
    };
    json venue = SmallVenue::json();
    venue["graph"] = {
        {"nodes",
         {node("P0", 0, 0, 0), node("Q0", 0, 25, 0), node("P1", 1, 0, 10), node("Q1", 1, 25, 10)}},
        {"edges",
         {{{"from", "P0"}, {"to", "Q0"}},
          {{"from", "P1"}, {"to", "Q1"}},
          {{"from", "Q0"}, {"to", "Q1"}, {"type", "stairs"}},
          {{"from", "P0"}, {"to", "P1"}, {"type", "escalator"}, {"oneWay", true}}}}};
    // Loading the edited JSON replaces the small venue's graph for the rest of this test.
    loadSmallVenue(venue);
    auto up = route(at(0, 0, 0), {at(0, 10, 1)});
    EXPECT_EQ(types(up), (std::vector<std::string>{"escalator", "target"}));
    // The escalator cannot be ridden down, so the route walks east, takes the stairs and walks
    // back; its corners give no turn codes, only 8 and 9.
    auto down = route(at(0, 10, 1), {at(0, 0, 0)});
    EXPECT_EQ(types(down), (std::vector<std::string>{"walk", "stairs", "walk", "target"}));
    EXPECT_EQ(codes(down), (std::vector<int64_t>{8, 9}));
    // Barrier-free there is no way at all: stairs and escalators are not.
    EXPECT_TRUE(route(at(0, 0, 0), {at(0, 10, 1)}, true).steps.empty());
}

// Immediate delivery for RouteSteps lets the result be read right after the call; start and target
// match TakesTheStairsUp, so distances again sum to 88 m.
TEST_F(RouteTest, ControllerCalculatesRouteStepsBetweenTwoPositions) {
    controller()->behaviour().setDeliveryMode(Callback::RouteSteps, DeliveryMode::Immediate);
    Delivery<std::vector<TWSDKNavigationRouteStepPtr>> steps;
    controller()->calculateNavigationRouteStepsFromStartLevel(
        0, SmallVenue::at(20, 0), 1, SmallVenue::at(0, 20),
        [&](const auto& s) { steps.record(s); });
    ASSERT_EQ(steps.get().size(), 6u);
    double total = 0;
    for (const auto& s : steps.get()) {
        total += s->realDistanceToNextStepLocation();
    }
    EXPECT_NEAR(total, 88, 0.05);

    // From level 2, which has no paths, the callback still runs once, with an empty list.
    Delivery<std::vector<TWSDKNavigationRouteStepPtr>> none;
    controller()->calculateNavigationRouteStepsFromStartLevel(
        2, SmallVenue::at(0, 0), 1, SmallVenue::at(0, 20), [&](const auto& s) { none.record(s); });
    EXPECT_EQ(none.count, 1);
    EXPECT_TRUE(none.get().empty());
}

}  // namespace
}  // namespace tarnwick::testing
