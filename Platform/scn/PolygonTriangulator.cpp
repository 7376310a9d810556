#include "Platform/scn/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace scn {

namespace {

using Point = PolygonTriangulator::Point;

// Twice the signed area of triangle (o, a, b): positive when o -> a -> b turns left.
double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Edges and corners count as inside.
bool triangleContains(const Point& a, const Point& b, const Point& c, const Point& p) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

PolygonTriangulator::Result PolygonTriangulator::triangulate(
    const std::vector<std::vector<Point>>& rings) {
    PolygonTriangulator triangulator(rings);
    triangulator.classifyRings();
    for (std::size_t i = 0; i < triangulator.rings_.size(); ++i) {
        if (triangulator.rings_[i].depth % 2 == 0) {
            triangulator.fillOuterRing(i);
        }
    }
    return std::move(triangulator.result_);
}

PolygonTriangulator::PolygonTriangulator(const std::vector<std::vector<Point>>& rings) {
    for (const auto& input : rings) {
        Ring ring;
        for (const Point& p : input) {
            if (!p.allFinite()) {
                continue;
            }
            if (!ring.indices.empty() && at(ring.indices.back()) == p) {
                continue;
            }
            ring.indices.push_back(static_cast<std::uint32_t>(result_.points.size()));
            result_.points.push_back(p);
        }
        while (ring.indices.size() > 1 && at(ring.indices.front()) == at(ring.indices.back())) {
            ring.indices.pop_back();
        }
        if (ring.indices.size() < 3) {
            continue;
        }
        ring.area = signedArea(ring.indices);
        if (ring.area != 0 && std::isfinite(ring.area)) {
            rings_.push_back(std::move(ring));
        }
    }
}

double PolygonTriangulator::signedArea(const std::vector<std::uint32_t>& ring) const {
    double sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point& a = at(ring[j]);
        const Point& b = at(ring[i]);
        sum += (a.x() - b.x()) * (a.y() + b.y());
    }
    return sum / 2;
}

bool PolygonTriangulator::ringContains(const Ring& ring, const Point& p) const {
    bool inside = false;
    const auto& r = ring.indices;
    for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        const Point& a = at(r[i]);
        const Point& b = at(r[j]);
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

bool PolygonTriangulator::ringInside(const Ring& inner, const Ring& outer) const {
    // Rings may touch: a vote of a few sample corners decides, so one corner lying on
    // the other ring does not.
    const std::size_t n = inner.indices.size();
    const std::size_t samples = std::min<std::size_t>(n, 7);
    std::size_t votes = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        if (ringContains(outer, at(inner.indices[s * n / samples]))) {
            ++votes;
        }
    }
    return votes * 2 > samples;
}

void PolygonTriangulator::classifyRings() {
    for (auto& ring : rings_) {
        for (const auto& other : rings_) {
            if (&other != &ring && std::abs(other.area) > std::abs(ring.area) &&
                ringInside(ring, other)) {
                ++ring.depth;
            }
        }
    }
}

void PolygonTriangulator::fillOuterRing(std::size_t outerIndex) {
    const Ring& outer = rings_[outerIndex];
    std::vector<std::uint32_t> polygon = outer.indices;
    if (outer.area < 0) {
        std::reverse(polygon.begin(), polygon.end());
    }

    // The holes of this ring: one level deeper, and this ring is the smallest around them.
    std::vector<const Ring*> holes;
    for (const auto& hole : rings_) {
        if (hole.depth != outer.depth + 1 || !ringInside(hole, outer)) {
            continue;
        }
        bool closerParent = false;
        for (const auto& other : rings_) {
            if (&other != &outer && other.depth == outer.depth &&
                std::abs(other.area) < std::abs(outer.area) && ringInside(hole, other)) {
                closerParent = true;
                break;
            }
        }
        if (!closerParent) {
            holes.push_back(&hole);
        }
    }
    // Right-most holes first, so each bridge runs to the polygon merged so far.
    auto maxX = [this](const Ring* r) {
        double m = -std::numeric_limits<double>::infinity();
        for (auto i : r->indices) {
            m = std::max(m, at(i).x());
        }
        return m;
    };
    std::stable_sort(holes.begin(), holes.end(),
                     [&](const Ring* a, const Ring* b) { return maxX(a) > maxX(b); });
    for (const Ring* hole : holes) {
        bridgeHole(polygon, *hole);
    }
    clipEars(polygon);
}

bool PolygonTriangulator::bridgeHole(std::vector<std::uint32_t>& polygon, const Ring& hole) const {
    // The hole runs clockwise, so that the joined outline keeps the inside on its left.
    std::vector<std::uint32_t> h = hole.indices;
    if (hole.area > 0) {
        std::reverse(h.begin(), h.end());
    }
    std::size_t mAt = 0;
    for (std::size_t i = 1; i < h.size(); ++i) {
        if (at(h[i]).x() > at(h[mAt]).x()) {
            mAt = i;
        }
    }
    const Point m = at(h[mAt]);

    // Nearest crossing of the ray from M to the right with an edge of the polygon.
    const std::size_t n = polygon.size();
    double bestX = std::numeric_limits<double>::infinity();
    std::size_t pAt = n;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = at(polygon[i]);
        const Point& b = at(polygon[(i + 1) % n]);
        if ((a.y() > m.y()) == (b.y() > m.y()) && a.y() != m.y() && b.y() != m.y()) {
            continue;
        }
        double x;
        if (a.y() == b.y()) {
            if (a.y() != m.y()) {
                continue;
            }
            x = std::min(a.x(), b.x());
            if (x < m.x()) {
                x = std::max(a.x(), b.x());
            }
        } else {
            x = a.x() + (m.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        }
        if (x < m.x() || x >= bestX) {
            continue;
        }
        bestX = x;
        // The end of the edge farther right is the candidate to connect to.
        pAt = a.x() > b.x() ? i : (i + 1) % n;
        if (x == a.x() && a.y() == m.y()) {
            pAt = i;
        } else if (x == b.x() && b.y() == m.y()) {
            pAt = (i + 1) % n;
        }
    }
    if (pAt == n) {
        return false;  // not inside after all (rounding): the hole is left out
    }
    const Point hit(bestX, m.y());
    Point p = at(polygon[pAt]);

    // A reflex corner inside triangle (M, hit, P) would hide P from M; then the one at
    // the smallest angle from the ray is visible instead.
    if (p != hit) {
        double bestAngle = std::numeric_limits<double>::infinity();
        double bestDistance = std::numeric_limits<double>::infinity();
        const bool upward = p.y() > m.y();
        for (std::size_t i = 0; i < n; ++i) {
            const Point& c = at(polygon[i]);
            const Point& prev = at(polygon[(i + n - 1) % n]);
            const Point& next = at(polygon[(i + 1) % n]);
            if (i == pAt || cross(prev, c, next) > 0) {
                continue;
            }
            bool inside = upward ? triangleContains(m, hit, p, c) : triangleContains(m, p, hit, c);
            if (!inside || c == m) {
                continue;
            }
            double angle = std::atan2(std::abs(c.y() - m.y()), c.x() - m.x());
            double distance = (c - m).squaredNorm();
            if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
                bestAngle = angle;
                bestDistance = distance;
                pAt = i;
            }
        }
        p = at(polygon[pAt]);
    }
    // A corner may appear more than once (earlier bridges); use the copy whose wedge
    // opens towards M.
    for (std::size_t i = 0; i < n; ++i) {
        if (at(polygon[i]) != p) {
            continue;
        }
        const Point& prev = at(polygon[(i + n - 1) % n]);
        const Point& next = at(polygon[(i + 1) % n]);
        bool convex = cross(prev, p, next) >= 0;
        bool inWedge = convex ? cross(prev, p, m) >= 0 && cross(p, next, m) >= 0
                              : cross(prev, p, m) >= 0 || cross(p, next, m) >= 0;
        if (inWedge) {
            pAt = i;
            break;
        }
    }

    std::vector<std::uint32_t> joined;
    joined.reserve(n + h.size() + 2);
    joined.insert(joined.end(), polygon.begin(),
                  polygon.begin() + static_cast<std::ptrdiff_t>(pAt) + 1);
    for (std::size_t k = 0; k <= h.size(); ++k) {
        joined.push_back(h[(mAt + k) % h.size()]);
    }
    joined.push_back(polygon[pAt]);
    joined.insert(joined.end(), polygon.begin() + static_cast<std::ptrdiff_t>(pAt) + 1,
                  polygon.end());
    polygon = std::move(joined);
    return true;
}

void PolygonTriangulator::clipEars(const std::vector<std::uint32_t>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return;
    }
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto corner = [&](std::size_t i) -> const Point& { return at(polygon[i]); };
    auto turn = [&](std::size_t i) { return cross(corner(prev[i]), corner(i), corner(next[i])); };

    // Only corners that are not strictly convex can lie inside an ear; keeping them in
    // a list makes each ear test cost the number of such corners, not of all corners.
    std::vector<char> removed(n, 0), reflex(n, 0), listed(n, 0);
    std::vector<std::size_t> reflexCorners;
    auto classify = [&](std::size_t i) {
        reflex[i] = turn(i) <= 0;
        if (reflex[i] && !listed[i]) {
            listed[i] = 1;
            reflexCorners.push_back(i);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        classify(i);
    }
    auto remove = [&](std::size_t i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        removed[i] = 1;
        classify(prev[i]);
        classify(next[i]);
    };
    auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
        result_.indices.insert(result_.indices.end(), {polygon[a], polygon[b], polygon[c]});
    };
    auto isEar = [&](std::size_t b) {
        std::size_t a = prev[b], c = next[b];
        const Point &pa = corner(a), &pb = corner(b), &pc = corner(c);
        if (cross(pa, pb, pc) <= 0) {
            return false;
        }
        for (std::size_t i : reflexCorners) {
            if (removed[i] || !reflex[i] || i == a || i == b || i == c) {
                continue;
            }
            const Point& p = corner(i);
            // Copies of the ear's own corners (from bridges) do not block it.
            if (p == pa || p == pb || p == pc) {
                continue;
            }
            if (triangleContains(pa, pb, pc, p)) {
                return false;
            }
        }
        return true;
    };

    std::size_t remaining = n;
    std::size_t current = 0;
    std::size_t stalled = 0;
    while (remaining > 3) {
        if (isEar(current)) {
            emit(prev[current], current, next[current]);
            remove(current);
            --remaining;
            current = next[current];
            stalled = 0;
            continue;
        }
        current = next[current];
        if (++stalled < remaining) {
            continue;
        }
        // A whole round without an ear. First drop a corner that adds no area
        // (collinear or doubled); failing that the outline crosses itself, and the
        // first convex corner is cut regardless, so the loop always ends.
        std::size_t pick = remaining;
        std::size_t i = current;
        for (std::size_t k = 0; k < remaining; ++k, i = next[i]) {
            if (turn(i) == 0) {
                pick = i;
                break;
            }
        }
        if (pick == remaining) {
            i = current;
            for (std::size_t k = 0; k < remaining; ++k, i = next[i]) {
                if (turn(i) > 0) {
                    emit(prev[i], i, next[i]);
                    break;
                }
            }
            pick = i;
        }
        remove(pick);
        --remaining;
        current = next[pick];
        stalled = 0;
    }
    if (turn(current) > 0) {
        emit(prev[current], current, next[current]);
    }
}

}  // namespace scn
