/*
 * Turns route points into turn-by-turn directions through a one-shot Builder. Its constructor sums
 * leg lengths into cumulative distances. build() scans the points for level changes and turns,
 * appends the destination and may prepend a straight-ahead. It then derives each distance from a
 * waypoint list kept parallel to the directions. Headings come from leg bearings, skipping
 * level-changing or too-short legs.
 */
#include "Outside/TarnwickSDK/TurnByTurnPlanner.h"

#include <cmath>
#include <optional>

#include "Outside/TarnwickSDK/Geodesy.h"

namespace tarnwick {
namespace {

// Shorter legs give no reliable direction.
constexpr double kMinimumLegForBearing = 0.05;

class Builder {
  public:
    // cumulative_[i] is the route distance from point 0 to point i; legs of 10, 5 and 7 give 0,
    // 10, 15, 22 for four points.
    explicit Builder(const std::vector<RoutePoint>& points) : points_(points) {
        cumulative_.resize(points.size(), 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            cumulative_[i] = cumulative_[i - 1] + points[i - 1].distanceToNext;
        }
    }

    std::vector<DirectionData> build() {
        const std::size_t m = points_.size();
        std::vector<std::size_t> waypoints;
        for (std::size_t i = 0; i + 1 < m; ++i) {
            // Only the first leg of a run of level-changing legs emits a direction, so stairs
            // drawn through several points give one level change.
            if (points_[i + 1].level != points_[i].level) {
                if (i == 0 || points_[i - 1].level == points_[i].level) {
                    addLevelChange(i);
                    waypoints.push_back(i);
                }
            } else if (i > 0 && points_[i - 1].level == points_[i].level &&
                       !points_[i].joinsPaths) {
                // Only reached for interior points whose incoming and outgoing legs stay on one
                // level and that do not merely join the walking paths; addTurn may still find no
                // turn.
                if (addTurn(i)) {
                    waypoints.push_back(i);
                }
            }
        }
        if (m > 0) {
            add(kDirectionDestination, m - 1, points_[m - 1].level,
                std::string(legKindName(LegKind::Target)), lastBearingBefore(m - 1));
            waypoints.push_back(m - 1);
        }
        // With any points the destination exists, so this only checks the first waypoint's
        // distance; the straight-ahead shares that waypoint, so with the first at 45 m it gets 45
        // and the following direction gets 0.
        if (!directions_.empty() &&
            cumulative_[waypoints.front()] >= TurnByTurnPlanner::kStraightAheadMinimumDistance) {
            std::size_t first = waypoints.front();
            DirectionData straight =
                make(kDirectionStraightAhead, first, points_.front().level,
                     std::string(legKindName(LegKind::Walk)), lastBearingBefore(first));
            directions_.insert(directions_.begin(), straight);
            waypoints.insert(waypoints.begin(), first);
        }
        // waypoints[k] is the point of directions_[k], so each distance is the cumulative gap from
        // the previous direction's point, never negative.
        for (std::size_t k = 0; k < directions_.size(); ++k) {
            double from = k == 0 ? 0.0 : cumulative_[waypoints[k - 1]];
            directions_[k].distance = std::max(0.0, cumulative_[waypoints[k]] - from);
        }
        return directions_;
    }

  private:
    // No bearing for the last point, a level-changing leg or a leg shorter than
    // kMinimumLegForBearing; callers then look at other legs.
    std::optional<double> legBearing(std::size_t i) const {
        if (i + 1 >= points_.size() || points_[i].level != points_[i + 1].level) {
            return std::nullopt;
        }
        if (geodesicDistance(points_[i].coordinate, points_[i + 1].coordinate) <
            kMinimumLegForBearing) {
            return std::nullopt;
        }
        return initialBearing(points_[i].coordinate, points_[i + 1].coordinate);
    }

    // Searches the legs before index backwards, then the legs from index onwards, and falls back
    // to 0 when no leg gives a bearing.
    double lastBearingBefore(std::size_t index) const {
        for (std::size_t i = index; i-- > 0;) {
            if (auto b = legBearing(i)) {
                return *b;
            }
        }
        for (std::size_t i = index; i + 1 < points_.size(); ++i) {
            if (auto b = legBearing(i)) {
                return *b;
            }
        }
        return 0;
    }

    void addLevelChange(std::size_t i) {
        std::size_t j = i + 1;
        // Skips across the whole level-changing run, so levels 0, 1, 2 give one LevelUp reporting
        // level 2.
        while (j + 1 < points_.size() && points_[j + 1].level != points_[j].level) {
            ++j;
        }
        int64_t reached = points_[j].level;
        int64_t code = reached > points_[i].level ? kDirectionLevelUp : kDirectionLevelDown;
        add(code, i, reached, std::string(legKindName(points_[i].legToNext)), lastBearingBefore(i));
    }

    bool addTurn(std::size_t i) {
        auto in = legBearing(i - 1);
        auto out = legBearing(i);
        if (!in || !out) {
            return false;
        }
        // Negative differences map to left: -70 has size 70, at least kTurnThreshold and under
        // kUTurnThreshold, so it becomes TurnLeft; the arrow takes the outgoing bearing.
        double delta = headingDifference(*in, *out);
        double size = std::abs(delta);
        int64_t code;
        if (size < TurnByTurnPlanner::kBearThreshold) {
            return false;
        } else if (size < TurnByTurnPlanner::kTurnThreshold) {
            code = delta < 0 ? kDirectionBearLeft : kDirectionBearRight;
        } else if (size < TurnByTurnPlanner::kUTurnThreshold) {
            code = delta < 0 ? kDirectionTurnLeft : kDirectionTurnRight;
        } else {
            code = kDirectionUTurn;
        }
        add(code, i, points_[i].level, std::string(legKindName(points_[i].legToNext)), *out);
        return true;
    }

    DirectionData make(int64_t code, std::size_t i, int64_t level, const std::string& type,
                       double heading) const {
        DirectionData d;
        d.code = code;
        d.level = level;
        d.neighbourType = type;
        // Waypoint and arrow use the point's own level, while level may differ, as for level
        // changes that report the level reached.
        d.waypoint = {points_[i].level, points_[i].coordinate};
        d.arrow = d.waypoint;
        d.arrowHeading = heading;
        return d;
    }

    void add(int64_t code, std::size_t i, int64_t level, const std::string& type, double heading) {
        directions_.push_back(make(code, i, level, type, heading));
    }

    // A reference, so the Builder must not outlive the points; directions() only uses a temporary.
    const std::vector<RoutePoint>& points_;
    std::vector<double> cumulative_;
    std::vector<DirectionData> directions_;
};

}  // namespace

std::vector<DirectionData> TurnByTurnPlanner::directions(const std::vector<RoutePoint>& points) {
    return Builder(points).build();
}

}  // namespace tarnwick
