// The distance scale bar in the top-left corner and the distance texts the info sheet and the
// navigation bars share.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "Platform/gfx/Font.h"
#include "Platform/ui/Label.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

namespace {

// Whole-number distances the bar may show, metres.
constexpr std::array<double, 23> kMetricScaleCandidates{
    2,    5,    10,   15,   25,    50,    100,   150,    250,    500,    750,   1000,
    1250, 1500, 2000, 5000, 10000, 20000, 50000, 100000, 150000, 350000, 500000};
// The same in feet.
constexpr std::array<double, 21> kImperialScaleCandidatesInFeet{
    6,    15,   30,    45,    75,    150,    300,    500,    750,     1320,   2640,
    3960, 5280, 10560, 26400, 52800, 105600, 264000, 792000, 1584000, 2640000};

// Height of the bar's container and of its label, in points.
constexpr double kMapScaleHeight = 15.0;
// Room kept right of the bar for the distance text.
constexpr double kMapScaleLabelWidth = 48.0;
constexpr double kMapScaleFontSize = 11.0;

// The candidate nearest to `target` metres; on equal differences the earlier one.
template <std::size_t N>
double nearestScaleCandidate(const std::array<double, N>& candidates, double scale, double target) {
    // Each candidate is divided by scale, which turns feet into metres when scale is feet per
    // metre. The strict comparison keeps the earlier candidate on a tie; for example, a 37.5 m
    // target is 12.5 from both 25 and 50, and 25 wins.
    double best = candidates.front() / scale;
    for (const double candidate : candidates) {
        const double metres = candidate / scale;
        if (std::abs(metres - target) < std::abs(best - target)) {
            best = metres;
        }
    }
    return best;
}

// Whether a finite value truncates to a number that fits a 64-bit integer.
bool fitsWholeDistanceNumber(double value) {
    // The limit keeps the long long cast in distanceStringForMeters from overflowing.
    constexpr double kLimit = 9.2e18;  // just below 2^63
    return std::isfinite(value) && std::abs(value) < kLimit;
}

// Because the value is an auto parameter, the format has to match the type passed in: %lld takes
// long long and %.0f takes double. Text longer than 63 characters is cut off.
std::string formattedDistance(const char* format, auto value, const std::string& unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value, unit.c_str());
    return buffer;
}

}  // namespace

std::optional<QVLIndoorMapCoreView::MapScale> QVLIndoorMapCoreView::mapScaleForPointsPerMeter(
    double pointsPerMeter, bool metric) {
    // No usable projection (no number, 0, negative, infinite): no bar rather than a bar of
    // no meaning.
    if (!std::isfinite(pointsPerMeter) || pointsPerMeter <= 0.0) {
        return std::nullopt;
    }
    // Target is the length in metres that kMapScaleTargetWidth points cover. A tiny
    // points-per-metre value can overflow it, which the next check catches.
    const double target = kMapScaleTargetWidth / pointsPerMeter;
    if (!std::isfinite(target) || target <= 0.0) {
        return std::nullopt;
    }
    const double metres =
        metric ? nearestScaleCandidate(kMetricScaleCandidates, 1.0, target)
               : nearestScaleCandidate(kImperialScaleCandidatesInFeet, kQVLFeetPerMetre, target);
    // This works out to the distance in metres times pointsPerMeter; for example, 50 m at 2 points
    // per metre gives a bar 100 points wide.
    const double width = metres * kMapScaleTargetWidth / target;
    if (!std::isfinite(width)) {
        return std::nullopt;
    }
    return MapScale{metres, width};
}

void QVLIndoorMapCoreView::updateMapScale() {
    if (!mapViewWrapper_) {
        return;
    }
    const auto camera = mapViewWrapper_->camera();
    if (!camera) {
        return;
    }
    const auto parent = parentView();
    // Metric is used when there is no parent.
    const bool metric = !parent || parent->useMetricDistanceUnits();
    const auto scale =
        mapScaleForPointsPerMeter(mapViewWrapper_->pointsPerMeterAt(camera->target()), metric);
    if (!scale) {
        return;  // the bar stays as it was
    }
    // A change under one point is not redrawn, which spares a rebuild on every small camera move.
    if (std::abs(lastMapScaleScreenpointWidth_ - scale->width) < 1.0) {
        return;
    }
    lastMapScaleScreenpointWidth_ = scale->width;
    drawMapScale(scale->width, distanceStringForMeters(scale->metres, metric));
}

void QVLIndoorMapCoreView::drawMapScale(double width, const std::string& text) {
    if (!mapScaleView_) {
        return;
    }
    // Everything drawn before is removed, so only one container is ever shown.
    while (!mapScaleView_->subviews().empty()) {
        mapScaleView_->subviews().back()->removeFromSuperview();
    }
    const auto container =
        ui::View::create({0, 0, width + kMapScaleLabelWidth + 2.0, kMapScaleHeight});
    // The bar is 5 points high, 5 points down, and its label starts 2 points to its right.
    const auto bar = ui::View::create({0, 5, width, 5});
    bar->setBackgroundColor(mapScaleColor_);
    const auto label = ui::Label::create({width + 2.0, 0, kMapScaleLabelWidth, kMapScaleHeight});
    label->setFont(gfx::Font::systemFont(kMapScaleFontSize));
    // Without a set colour the text is black, while the bar gets the unset colour as it is.
    label->setTextColor(mapScaleColor_.value_or(cg::Color::black()));
    label->setText(text);
    container->addSubview(bar);
    container->addSubview(label);
    mapScaleView_->addSubview(container);
}

// Returns an empty text for a non-finite distance or one too large to show.
std::string QVLIndoorMapCoreView::distanceStringForMeters(double metres, bool inMetric) {
    if (!std::isfinite(metres)) {
        return {};
    }
    if (inMetric) {
        // From 2000 m up, whole kilometres truncated: 2999 m shows as 2 and 1999 m as 1999 metres.
        if (metres >= 2000.0) {
            if (!fitsWholeDistanceNumber(metres / 1000.0)) {
                return {};
            }
            return formattedDistance("%lld %s", static_cast<long long>(std::trunc(metres / 1000.0)),
                                     translateTurnByTurnString("routing_kilometers_short"));
        }
        if (!fitsWholeDistanceNumber(metres)) {
            return {};
        }
        return formattedDistance("%lld %s", static_cast<long long>(std::trunc(metres)),
                                 translateTurnByTurnString("routing_meters_short"));
    }
    const double miles = metres * kQVLFeetPerMetre / kQVLFeetPerMile;
    // Shown in single precision: beyond its range there is no number to show.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // From a quarter mile up, miles rounded through float, with two decimals below one mile (0.5
    // shows as 0.50) and none from one mile on.
    if (miles >= 0.25) {
        if (!(miles <= kFloatMax)) {
            return {};
        }
        const auto shown = static_cast<double>(static_cast<float>(miles));
        return formattedDistance(miles >= 1.0 ? "%.0f %s" : "%.2f %s", shown,
                                 translateTurnByTurnString("routing_miles_short"));
    }
    // Below a quarter mile the distance is shown as whole feet.
    const double feet = metres * kQVLFeetPerMetre;
    if (!(std::abs(feet) <= kFloatMax)) {
        return {};
    }
    return formattedDistance("%.0f %s", static_cast<double>(static_cast<float>(feet)),
                             translateTurnByTurnString("routing_feet_short"));
}
