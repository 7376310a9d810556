#include "Platform/scn/PolygonTriangulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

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
    std::size_t total = 0;
    for (const auto& input : rings) {
        total += input.size();
    }
    result_.points.reserve(total);
    for (const auto& input : rings) {
        Ring ring;
        ring.indices.reserve(input.size());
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

namespace {

// Corners of a polygon outline under clipping: a ring of the corners left, and beside it
// the reflex corners (the only ones that can lie inside an ear) in a packed box tree.
// The reflex corners are sorted by their place on a z-order (Morton) curve over the
// outline's bounding box, so neighbours on the curve lie close together; every run of
// kFanout of them gets the box around them, every run of kFanout boxes the box around
// those, and so on up. An ear test descends only into boxes that meet the ear's box, so
// it looks at the reflex corners near the ear, not at all of them, also where the ear
// is long and thin (the spike of a star, whose range on the z-order curve would run
// through many cells beside it). Clipping only ever makes corners of a simple outline
// less reflex, so the tree thins out as the ears go and is packed anew when half of it
// has gone: a ring of n corners costs about n log n instead of n times its reflex
// corners.
class ClippingRing {
  public:
    ClippingRing(const std::vector<Point>& points, const std::vector<std::uint32_t>& polygon)
        : points_(points),
          polygon_(polygon),
          n_(polygon.size()),
          prev_(n_),
          next_(n_),
          reflex_(n_, 0),
          listed_(n_, 0),
          inTree_(n_, 0) {
        for (std::size_t i = 0; i < n_; ++i) {
            prev_[i] = static_cast<std::uint32_t>((i + n_ - 1) % n_);
            next_[i] = static_cast<std::uint32_t>((i + 1) % n_);
        }
        measureBoundingBox();
        for (std::size_t i = 0; i < n_; ++i) {
            reflex_[i] = turn(i) <= 0;
            if (reflex_[i]) {
                listed_[i] = 1;
                inTree_[i] = 1;
                byZ_.push_back({zOf(corner(i)), static_cast<std::uint32_t>(i)});
            }
        }
        if (byZ_.size() > kShortestTree) {
            std::sort(byZ_.begin(), byZ_.end());
        }
        buildBoxes();
    }

    const Point& corner(std::size_t i) const { return points_[polygon_[i]]; }
    std::size_t prev(std::size_t i) const { return prev_[i]; }
    std::size_t next(std::size_t i) const { return next_[i]; }
    double turn(std::size_t i) const {
        return cross(corner(prev_[i]), corner(i), corner(next_[i]));
    }

    // Whether the corner b with its two neighbours is a convex ear that holds no other
    // reflex corner. Copies of the ear's own corners (from bridges) do not block it.
    bool isEar(std::size_t b) const {
        const std::size_t a = prev_[b], c = next_[b];
        const Point &pa = corner(a), &pb = corner(b), &pc = corner(c);
        if (cross(pa, pb, pc) <= 0) {
            return false;
        }
        // Widened so that no corner the rounded inside test counts in is left out.
        const Box ear{std::min({pa.x(), pb.x(), pc.x()}) - tolerance_,
                      std::min({pa.y(), pb.y(), pc.y()}) - tolerance_,
                      std::max({pa.x(), pb.x(), pc.x()}) + tolerance_,
                      std::max({pa.y(), pb.y(), pc.y()}) + tolerance_};
        auto blocks = [&](std::size_t i) {
            if (!listed_[i] || !reflex_[i] || i == a || i == b || i == c) {
                return false;
            }
            const Point& p = corner(i);
            return ear.contains(p) && p != pa && p != pb && p != pc &&
                   triangleContains(pa, pb, pc, p);
        };
        for (const std::uint32_t i : extra_) {
            if (blocks(i)) {
                return false;
            }
        }
        if (levels_.empty()) {
            // A short list: no tree.
            return std::none_of(byZ_.begin(), byZ_.end(),
                                [&](const ZEntry& e) { return blocks(e.corner); });
        }
        // Depth first through the boxes that meet the ear's box.
        std::array<std::pair<std::uint32_t, std::uint32_t>, kStackSize> stack;
        std::size_t depth = 0;
        const auto& top = levels_.back();
        for (std::size_t k = top.size(); k-- > 0;) {
            stack[depth++] = {static_cast<std::uint32_t>(levels_.size() - 1),
                              static_cast<std::uint32_t>(k)};
        }
        while (depth > 0) {
            const auto [level, node] = stack[--depth];
            if (!levels_[level][node].meets(ear)) {
                continue;
            }
            const std::size_t first = std::size_t{node} * kFanout;
            if (level == 0) {
                const std::size_t last = std::min(first + kFanout, byZ_.size());
                for (std::size_t e = first; e < last; ++e) {
                    if (blocks(byZ_[e].corner)) {
                        return false;
                    }
                }
                continue;
            }
            const std::size_t last = std::min(first + kFanout, levels_[level - 1].size());
            for (std::size_t k = last; k-- > first;) {
                stack[depth++] = {level - 1, static_cast<std::uint32_t>(k)};
            }
        }
        return true;
    }

    void remove(std::size_t i) {
        next_[prev_[i]] = next_[i];
        prev_[next_[i]] = prev_[i];
        unlist(i);
        classify(prev_[i]);
        classify(next_[i]);
    }

  private:
    struct ZEntry {
        std::uint32_t z;
        std::uint32_t corner;
        bool operator<(const ZEntry& other) const {
            return z != other.z ? z < other.z : corner < other.corner;
        }
    };
    struct Box {
        double minX, minY, maxX, maxY;
        bool meets(const Box& other) const {
            return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY &&
                   other.minY <= maxY;
        }
        bool contains(const Point& p) const {
            return p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY;
        }
        void include(const Box& other) {
            minX = std::min(minX, other.minX);
            minY = std::min(minY, other.minY);
            maxX = std::max(maxX, other.maxX);
            maxY = std::max(maxY, other.maxY);
        }
    };

    // Children per box; a walk keeps at most kFanout - 1 waiting boxes per level, and
    // 2^32 corners make at most 11 levels.
    static constexpr std::size_t kFanout = 8;
    static constexpr std::size_t kStackSize = 12 * kFanout;
    static constexpr double kLastCell = 32767;
    // Up to this many reflex corners every ear test looks at all of them.
    static constexpr std::size_t kShortestTree = 2 * kFanout;

    void classify(std::size_t i) {
        reflex_[i] = turn(i) <= 0;
        if (!reflex_[i]) {
            unlist(i);
        } else if (!listed_[i]) {
            // Only a clip that was no true ear (a crossing outline) gets here. A corner
            // still in the tree counts again there; others wait beside it, looked at by
            // every ear test, until the tree is packed anew.
            listed_[i] = 1;
            if (!inTree_[i]) {
                extra_.push_back(static_cast<std::uint32_t>(i));
                if (extra_.size() > 16 + byZ_.size() / 8) {
                    repack();
                }
            }
        }
    }

    // Leaves the entry in place, skipped from now on; the tree is packed anew once most
    // of it is skipped, so the walks stay short.
    void unlist(std::size_t i) {
        if (!listed_[i]) {
            return;
        }
        listed_[i] = 0;
        if (++unlisted_ * 2 > byZ_.size() + extra_.size()) {
            repack();
        }
    }

    // The tree of the corners listed now.
    void repack() {
        std::erase_if(byZ_, [this](const ZEntry& e) {
            if (listed_[e.corner]) {
                return false;
            }
            inTree_[e.corner] = 0;
            return true;
        });
        if (!extra_.empty()) {
            for (const std::uint32_t i : extra_) {
                if (listed_[i] && !inTree_[i]) {
                    inTree_[i] = 1;
                    byZ_.push_back({zOf(corner(i)), i});
                }
            }
            extra_.clear();
            std::sort(byZ_.begin(), byZ_.end());
        }
        unlisted_ = 0;
        buildBoxes();
    }

    void buildBoxes() {
        levels_.clear();
        if (byZ_.size() <= kShortestTree) {
            return;
        }
        std::vector<Box> level((byZ_.size() + kFanout - 1) / kFanout);
        for (std::size_t e = 0; e < byZ_.size(); ++e) {
            const Point& p = corner(byZ_[e].corner);
            const Box point{p.x(), p.y(), p.x(), p.y()};
            if (e % kFanout == 0) {
                level[e / kFanout] = point;
            } else {
                level[e / kFanout].include(point);
            }
        }
        levels_.push_back(std::move(level));
        while (levels_.back().size() > kFanout) {
            const auto& below = levels_.back();
            std::vector<Box> above((below.size() + kFanout - 1) / kFanout);
            for (std::size_t k = 0; k < below.size(); ++k) {
                if (k % kFanout == 0) {
                    above[k / kFanout] = below[k];
                } else {
                    above[k / kFanout].include(below[k]);
                }
            }
            levels_.push_back(std::move(above));
        }
    }

    // Cells of a 32768 x 32768 grid over the bounding box, for the order of the corners.
    std::int64_t cellX(double x) const { return cell((x - minX_) * scale_); }
    std::int64_t cellY(double y) const { return cell((y - minY_) * scale_); }
    static std::int64_t cell(double t) {
        if (!(t > 0)) {
            return 0;  // also NaN, from an infinite extent
        }
        return static_cast<std::int64_t>(std::min(t, kLastCell));
    }
    std::uint32_t zOf(const Point& p) const { return zOfCell(cellX(p.x()), cellY(p.y())); }
    // Interleaves the bits of the two cells (clamped to the grid), x in the even bits.
    static std::uint32_t zOfCell(std::int64_t x, std::int64_t y) {
        auto spread = [](std::int64_t v) {
            auto b = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 32767));
            b = (b | (b << 8)) & 0x00FF00FFu;
            b = (b | (b << 4)) & 0x0F0F0F0Fu;
            b = (b | (b << 2)) & 0x33333333u;
            b = (b | (b << 1)) & 0x55555555u;
            return b;
        };
        return spread(x) | (spread(y) << 1);
    }

    void measureBoundingBox() {
        double maxX = corner(0).x(), maxY = corner(0).y();
        minX_ = maxX;
        minY_ = maxY;
        for (std::size_t i = 1; i < n_; ++i) {
            const Point& p = corner(i);
            minX_ = std::min(minX_, p.x());
            minY_ = std::min(minY_, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
        const double extent = std::max(maxX - minX_, maxY - minY_);
        scale_ = extent > 0 && std::isfinite(kLastCell / extent) ? kLastCell / extent : 0;
        // The inside test works on differences of coordinates, which carry a rounding
        // error of about 1e-16 of their size: a corner that far outside an ear's box
        // could still count as inside.
        const double size = std::max(
            {std::fabs(minX_), std::fabs(minY_), std::fabs(maxX), std::fabs(maxY), extent});
        tolerance_ = std::isfinite(size) ? size * 1e-12 : 0;
    }

    const std::vector<Point>& points_;
    const std::vector<std::uint32_t>& polygon_;
    std::size_t n_;
    std::vector<std::uint32_t> prev_, next_;
    std::vector<char> reflex_, listed_, inTree_;
    std::vector<ZEntry> byZ_;
    // Boxes of runs of kFanout entries of byZ_ (level 0), of runs of kFanout of those,
    // and so on; the last level has at most kFanout boxes.
    std::vector<std::vector<Box>> levels_;
    // Corners listed again after they left the tree (crossing outlines only).
    std::vector<std::uint32_t> extra_;
    std::size_t unlisted_ = 0;
    double minX_ = 0, minY_ = 0, scale_ = 0, tolerance_ = 0;
};

}  // namespace

void PolygonTriangulator::clipEars(const std::vector<std::uint32_t>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return;
    }
    ClippingRing ring(result_.points, polygon);
    result_.indices.reserve(result_.indices.size() + 3 * (n - 2));
    auto emit = [&](std::size_t b) {
        result_.indices.insert(result_.indices.end(),
                               {polygon[ring.prev(b)], polygon[b], polygon[ring.next(b)]});
    };

    std::size_t remaining = n;
    std::size_t current = 0;
    std::size_t stalled = 0;
    while (remaining > 3) {
        if (ring.isEar(current)) {
            emit(current);
            ring.remove(current);
            --remaining;
            // Going on past the next corner peels the outline in rounds of small ears;
            // going on with it would grow a fan of ever larger triangles around one
            // corner, each of which has to be checked against most corners.
            current = ring.next(ring.next(current));
            stalled = 0;
            continue;
        }
        current = ring.next(current);
        if (++stalled < remaining) {
            continue;
        }
        // A whole round without an ear. First drop a corner that adds no area
        // (collinear or doubled); failing that the outline crosses itself, and the
        // first convex corner is cut regardless, so the loop always ends.
        auto firstFrom = [&](std::size_t start, auto predicate) -> std::optional<std::size_t> {
            for (std::size_t k = 0, i = start; k < remaining; ++k, i = ring.next(i)) {
                if (predicate(ring.turn(i))) {
                    return i;
                }
            }
            return std::nullopt;
        };
        std::optional<std::size_t> pick = firstFrom(current, [](double t) { return t == 0; });
        if (!pick) {
            pick = firstFrom(current, [](double t) { return t > 0; });
            if (pick) {
                emit(*pick);
            } else {
                pick = current;
            }
        }
        ring.remove(*pick);
        --remaining;
        current = ring.next(*pick);
        stalled = 0;
    }
    if (ring.turn(current) > 0) {
        emit(current);
    }
}

}  // namespace scn
