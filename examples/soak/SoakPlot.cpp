/*
 * Draws the soak runs into one PNG: a column per run, with a memory panel in MiB above a
 * live-object panel, and one legend along the bottom. SoakPlot::write sizes the image, builds a
 * Panel per chart from the range of the run's samples, lets it draw grid, warm-up shading and
 * labels, then strokes one polyline per series through Panel::at.
 */
#include "SoakPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/gfx/TextMeasurer.h"
#include "Platform/gfx/TextStyle.h"

namespace {

// Layout in image units; kMargin also holds the value labels left of each panel.
constexpr double kPanelWidth = 560;
constexpr double kPanelHeight = 220;
constexpr double kMargin = 56;
constexpr double kGap = 40;
constexpr double kLegendRowHeight = 16;

struct Series {
    const char* name;
    cg::Color colour;
    std::function<double(const SoakSample&)> value;
};

// Series of the live-object panel and the legend; cached images are all images less those outside
// the bounded caches.
std::vector<Series> countSeries() {
    return {
        {"scene nodes", cg::Color::rgba(0.12, 0.47, 0.71),
         [](auto& s) { return double(s.sceneNodes); }},
        {"stand-in elements", cg::Color::rgba(0.10, 0.62, 0.62),
         [](auto& s) { return double(s.standInElements); }},
        {"map markers", cg::Color::rgba(1.00, 0.50, 0.05),
         [](auto& s) { return double(s.mapMarkers); }},
        {"adapters", cg::Color::rgba(0.17, 0.63, 0.17), [](auto& s) { return double(s.adapters); }},
        {"marker models", cg::Color::rgba(0.58, 0.40, 0.74),
         [](auto& s) { return double(s.markerModels); }},
        {"views", cg::Color::rgba(0.55, 0.34, 0.29), [](auto& s) { return double(s.views); }},
        {"images", cg::Color::rgba(0.84, 0.15, 0.16),
         [](auto& s) { return double(s.otherImages); }},
        {"cached images", cg::Color::rgba(0.90, 0.60, 0.70),
         [](auto& s) { return double(s.images - s.otherImages); }},
        {"GL objects", cg::Color::rgba(0.50, 0.50, 0.50),
         [](auto& s) { return double(s.glObjects); }},
    };
}

gfx::TextStyle textStyle(double size, bool bold = false) {
    gfx::TextStyle style;
    style.font = bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
    style.color = cg::Color::grey(0.15);
    return style;
}

// Round figures for an axis from 0 (or near the data) to the top.
double niceStep(double range) {
    // A quarter of the range rounded up to 1, 2, 5 or 10 times its power of ten: 37 gives raw 9.25
    // and step 10, 100 gives raw 25 and step 50. The range must be above zero for log10 to be
    // finite.
    const double raw = range / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) {
            return m * power;
        }
    }
    return 10.0 * power;
}

class Panel {
  public:
    // minutes_ is at least 1 so at() never divides by zero.
    Panel(gfx::GraphicsContext& context, cg::Rect frame, double minutes, double low, double high)
        : context_(context), frame_(frame), minutes_(std::max(minutes, 1.0)) {
        // The span is at least 1 and at least 2 % of the top, so flat data still gets a step: low
        // = high = 50 gives span 1, step 0.5 and bounds of 50 and 50.
        const double span = std::max(high - low, std::max(std::abs(high) * 0.02, 1.0));
        step_ = niceStep(span);
        low_ = std::floor(low / step_) * step_;
        high_ = std::ceil(high / step_) * step_;
        // Flat data on a step multiple, as 50 above, is lifted to 50.5 so at() keeps a nonzero
        // height.
        if (high_ <= low_) {
            high_ = low_ + step_;
        }
    }

    // Minute 0 lands on the left edge and minutes_ on the right; high_ lands on the top edge and
    // low_ on the bottom, since y grows downward.
    cg::Point at(double minute, double value) const {
        return {frame_.origin.x + frame_.size.width * minute / minutes_,
                frame_.origin.y + frame_.size.height * (1.0 - (value - low_) / (high_ - low_))};
    }

    void drawFrame(const std::string& title, double warmUp, const char* unit) {
        context_.setFillColor(cg::Color::grey(0.93));
        // The warm-up shading is capped at the full width when the warm-up outlasts the run.
        context_.fillRect(
            {frame_.origin,
             {frame_.size.width * std::min(warmUp / minutes_, 1.0), frame_.size.height}});
        context_.setStrokeColor(cg::Color::grey(0.85));
        context_.setLineWidth(1);
        const auto small = textStyle(10);
        // The tolerance keeps the top grid line despite rounding in the repeated additions.
        for (double v = low_; v <= high_ + step_ * 0.01; v += step_) {
            const auto p = at(0, v);
            context_.strokeLine(p, {p.x + frame_.size.width, p.y});
            char label[32];
            std::snprintf(label, sizeof label, "%g", v);
            context_.drawText(label, cg::Rect{p.x - kMargin + 4, p.y - 7, kMargin - 10, 14},
                              rightAligned(small));
        }
        // Minute labels go below the bottom edge at round steps of the run's length.
        const double minuteStep = niceStep(minutes_);
        for (double m = 0; m <= minutes_ + 1e-9; m += minuteStep) {
            const auto p = at(m, low_);
            char label[32];
            std::snprintf(label, sizeof label, "%g", m);
            context_.drawText(label, cg::Rect{p.x - 20, p.y + 3, 40, 14}, centred(small));
        }
        context_.setStrokeColor(cg::Color::grey(0.4));
        context_.strokeRect(frame_);
        context_.drawText(title + " (" + unit + ")",
                          cg::Point{frame_.origin.x, frame_.origin.y - 20}, textStyle(13, true));
    }

    void drawLine(const std::vector<SoakSample>& samples, const Series& series) {
        if (samples.empty()) {
            return;
        }
        cg::Path path;
        // Samples are joined in their stored order, so they must be sorted by minute.
        path.moveTo(at(samples.front().minute, series.value(samples.front())));
        for (const auto& s : samples) {
            path.lineTo(at(s.minute, series.value(s)));
        }
        context_.setStrokeColor(series.colour);
        context_.setLineWidth(2);
        context_.strokePath(path);
    }

  private:
    static gfx::TextStyle rightAligned(gfx::TextStyle style) {
        style.alignment = gfx::TextAlignment::Right;
        return style;
    }
    static gfx::TextStyle centred(gfx::TextStyle style) {
        style.alignment = gfx::TextAlignment::Center;
        return style;
    }

    gfx::GraphicsContext& context_;
    cg::Rect frame_;
    double minutes_;
    double low_ = 0;
    double high_ = 1;
    double step_ = 1;
};

template <class Value>
std::pair<double, double> rangeOf(const std::vector<SoakSample>& samples, Value value) {
    // With no samples the bounds stay infinite, and the range falls back to 0 to 1.
    double low = INFINITY;
    double high = -INFINITY;
    for (const auto& s : samples) {
        low = std::min(low, value(s));
        high = std::max(high, value(s));
    }
    return std::isfinite(low) ? std::make_pair(low, high) : std::make_pair(0.0, 1.0);
}

// One row of entries from `origin`, wrapped onto a second row when it reaches `right`.
void drawLegend(gfx::GraphicsContext& context, cg::Point origin, double right,
                const std::vector<Series>& series) {
    const auto style = textStyle(11);
    double x = origin.x;
    double y = origin.y;
    for (const auto& s : series) {
        const double width = 18 + gfx::TextMeasurer::current()->measure(s.name, style.font).width;
        // An entry that would pass `right` starts a new row unless it is first in its row, so an
        // overlong name never leaves a row empty.
        if (x > origin.x && x + width > right) {
            x = origin.x;
            y += kLegendRowHeight;
        }
        context.setFillColor(s.colour);
        context.fillRect({x, y + 4, 14, 4});
        context.drawText(s.name, cg::Point{x + 18, y}, style);
        x += width + 14;
    }
}

}  // namespace

bool SoakPlot::write(const std::vector<Run>& runs, double warmUpMinutes,
                     const std::filesystem::path& file) {
    const double columnWidth = kPanelWidth + kMargin + kGap;
    // Each run takes one column, and with no runs the image still has one column's width; the
    // height holds two panels with their gaps and titles, 50 more units and a legend row.
    const cg::Size size{
        kMargin * 0.5 + columnWidth * static_cast<double>(std::max<std::size_t>(runs.size(), 1)),
        kMargin + 2 * (kPanelHeight + kGap + 30) + 50 + kLegendRowHeight};
    gfx::ImageContext context(size, true, 1.0);
    context.setFillColor(cg::Color::white());
    context.fillRect({{0, 0}, size});
    const auto series = countSeries();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& run = runs[i];
        // Each column's time axis ends at that run's last sample.
        const double minutes = run.samples.empty() ? 1.0 : run.samples.back().minute;
        const double left = kMargin + columnWidth * static_cast<double>(i);
        context.drawText("Soak on " + run.backend, cg::Point{left, 12}, textStyle(16, true));

        const auto resident = [](const SoakSample& s) {
            return double(s.residentBytes) / (1024.0 * 1024.0);
        };
        const auto heap = [](const SoakSample& s) {
            return double(s.heapBytes) / (1024.0 * 1024.0);
        };
        const auto residentRange = rangeOf(run.samples, resident);
        const auto heapRange = rangeOf(run.samples, heap);
        // Both memory lines share one scale, spanning the lower low and the higher high.
        Panel memory(context, {left, kMargin + 10, kPanelWidth, kPanelHeight}, minutes,
                     std::min(residentRange.first, heapRange.first),
                     std::max(residentRange.second, heapRange.second));
        memory.drawFrame("memory: resident (blue), heap held (green)", warmUpMinutes, "MiB");
        memory.drawLine(run.samples, {"resident", cg::Color::rgba(0.12, 0.47, 0.71), resident});
        memory.drawLine(run.samples, {"heap held", cg::Color::rgba(0.17, 0.63, 0.17), heap});

        // The count axis runs from 0 to the highest reading of any series, at least 1.
        double countHigh = 1;
        for (const auto& s : series) {
            countHigh = std::max(countHigh, rangeOf(run.samples, s.value).second);
        }
        // Leaves 30 units above the count panel for its title.
        const double countTop = kMargin + 10 + kPanelHeight + kGap + 30;
        Panel counts(context, {left, countTop, kPanelWidth, kPanelHeight}, minutes, 0, countHigh);
        counts.drawFrame("live objects", warmUpMinutes, "count");
        for (const auto& s : series) {
            counts.drawLine(run.samples, s);
        }
        context.drawText("virtual minutes (shaded: warm-up)",
                         cg::Rect{left, countTop + kPanelHeight + 18, kPanelWidth, 14},
                         textStyle(11));
    }
    // The legend names the count series only; the memory lines are named in their panel's title.
    drawLegend(context, {kMargin, size.height - 22 - kLegendRowHeight}, size.width - kMargin / 2,
               series);
    const auto image = context.makeImage();
    // False when the image cannot be made or the PNG cannot be written.
    return image && gfx::PngEncoder::writeFile(*image, file);
}
