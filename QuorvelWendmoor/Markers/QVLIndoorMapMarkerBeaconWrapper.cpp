/*
 * Builds a beacon marker's icon and skips work that has already been done. setImageForMarker
 * compares the signal value, the in-use flag, the minor number and the displayed level with what
 * the last drawing recorded. If anything differs, it asks createBeaconIcon for a new icon, adds a
 * level badge when needed and stores the result as the last rendered icon. createBeaconIcon reuses
 * the kept picture (state image plus minor number) while the signal state and the minor stay
 * equal, and draws only the signal text anew. The recorded signal and in-use values are written
 * only after createBeaconIcon runs, because it compares the new state against them.
 */
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerBeaconWrapper.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Platform/gfx/ImageContext.h"
#include "Platform/gfx/TextMeasurer.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerLayerServices.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

namespace {

// The displayed level recorded before the first drawing: the core's default level
// number, which no displayed level ever has.
constexpr std::int64_t kBeaconLevelBeforeFirstDrawing = -2147483646;
constexpr double kBeaconIconScale = 2.0;
// Its bottom edge, 17 + 22 = 39, is the icon height.
const cg::Rect kBeaconPictureRect{8, 17, 22, 22};
// Wider than the 38-point icon so a long minor fits. Its midX is -10 + 58/2 = 19, the icon's
// horizontal middle.
const cg::Rect kBeaconMinorRect{-10, 0, 58, 19};
const cg::Rect kBeaconSignalRect{10, 19, 20, 22};
constexpr double kBeaconMinorFontSize = 12;
constexpr double kBeaconSignalFontSize = 11;
constexpr double kBeaconDetailedSignalFontSize = 9;
constexpr cg::Point kBeaconLevelBadgePosition{0, 12};
// Where the beacon stands: the middle of its picture.
constexpr cg::Point kBeaconAnchor{0.5, 0.71};

// Centred at the top of the rectangle, on one line however wide (a centred paragraph
// that is never wrapped).
void drawBeaconText(gfx::GraphicsContext& context, const std::string& text, const cg::Rect& rect,
                    double fontSize) {
    gfx::TextStyle style;
    style.font = gfx::Font::systemFont(fontSize);
    style.color = cg::Color::black();
    // The text is shifted left by half its measured width. For example, a 20-point-wide minor in
    // kBeaconMinorRect starts at 19 - 10 = 9.
    double width = gfx::TextMeasurer::current()->measure(text, style.font).width;
    context.drawText(text, cg::Point{rect.midX() - width / 2, rect.origin.y}, style);
}

// The signal as whole dBm without sign. A value that is no number shows 0; one beyond
// the integers shows the largest.
std::string beaconWholeSignalText(float rssi) {
    // fabs drops the sign, so -67.4 dBm shows as "67".
    double magnitude = std::isnan(rssi) ? 0.0 : std::fabs(static_cast<double>(rssi));
    constexpr auto kLargest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // Casting a double at or above the int64 maximum would be undefined, so such values, infinity
    // included, are clamped first.
    auto whole = magnitude >= kLargest ? std::numeric_limits<std::int64_t>::max()
                                       : static_cast<std::int64_t>(magnitude);
    return std::to_string(whole);
}

std::string beaconDetailedSignalText(float rssi) {
    char buffer[64];
    // One decimal of the magnitude, for example -67.46 gives "67.5".
    std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(static_cast<double>(rssi)));
    return buffer;
}

// Equal, counting two values that are no numbers as equal (else such a value would
// redraw at every attach).
bool sameBeaconSignal(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

std::shared_ptr<QVLIndoorMapMarkerBeaconWrapper> QVLIndoorMapMarkerBeaconWrapper::create() {
    return std::make_shared<QVLIndoorMapMarkerBeaconWrapper>();
}

QVLIndoorMapMarkerBeaconWrapper::QVLIndoorMapMarkerBeaconWrapper()
    : lastDisplayedLevelNumber_(kBeaconLevelBeforeFirstDrawing) {
    // Beacons are kept out of clustering so each stays visible on its own.
    setShouldBeExcludedFromClustering(true);
}

float QVLIndoorMapMarkerBeaconWrapper::usedRssi() const {
    return showDetailledRssi_ ? fullRssi_ : static_cast<float>(beaconRssi_);
}

cg::Size QVLIndoorMapMarkerBeaconWrapper::markerDimensions() const {
    return {kIconWidth, kIconHeight};
}

std::string QVLIndoorMapMarkerBeaconWrapper::description() const {
    return "Minor: " + std::to_string(beaconMinor_) + ", RSSI: " + std::to_string(beaconRssi_);
}

int QVLIndoorMapMarkerBeaconWrapper::signalState(float rssi, bool inUse) {
    // The state indexes kPictures: 0 means no signal, 1 means received, 2 means in use. A signal
    // of exactly 0 counts as none even while in use.
    if (rssi == 0) {
        return 0;
    }
    return inUse ? 2 : 1;
}

bool QVLIndoorMapMarkerBeaconWrapper::drawnFrom(float rssi, std::int64_t displayedLevel) const {
    // The check on lastRenderedIcon forces a drawing when there is no icon yet. Before the first
    // drawing, the sentinel level also never matches.
    return sameBeaconSignal(rssi, lastBeaconRssi_) && beaconIsInUse_ == beaconWasInUse_ &&
           displayedLevel == lastDisplayedLevelNumber_ && beaconMinor_ == lastBeaconMinor_ &&
           lastRenderedIcon();
}

void QVLIndoorMapMarkerBeaconWrapper::setImageForMarker(
    const QVLIndoorMapSDKMarkerWrapperPtr& marker) {
    auto layer = mapMarkersViewForMarker(marker);
    // Without a layer the displayed level counts as 0.
    std::int64_t displayedLevel = layer ? layer->markerLayerCurrentLevelNumber() : 0;
    float rssi = usedRssi();
    if (drawnFrom(rssi, displayedLevel)) {
        // Unchanged: the last icon is handed over again with the current cluster count.
        setMarkerIconWithClusterCount(marker);
        return;
    }
    setMarkerAnchor(kBeaconAnchor);
    gfx::ImagePtr icon = createBeaconIcon();
    // For example, a beacon on level 2 while level 0 is shown gets a "2" badge at (0, 12).
    if (markerLevelNumber() != displayedLevel) {
        icon = QVLMapTextMarkerFactory::addCircleText(
            std::to_string(markerLevelNumber()), icon, kBeaconLevelBadgePosition,
            QVLMapTextMarkerFactory::kBadgeAlignmentLeading, nullptr);
    }
    setLastRenderedIcon(icon);
    setMarkerIconWithClusterCount(marker);
    // Recorded only now, because createBeaconIcon compared the new signal state against these
    // previous values.
    lastBeaconRssi_ = rssi;
    beaconWasInUse_ = beaconIsInUse_;
    lastDisplayedLevelNumber_ = displayedLevel;
}

gfx::ImagePtr QVLIndoorMapMarkerBeaconWrapper::createBeaconIcon() {
    float rssi = usedRssi();
    gfx::ImageContext context({kIconWidth, kIconHeight}, false, kBeaconIconScale);
    // For example, an in-use beacon going from -70 to -65 stays in state 2, so its picture is
    // kept. A drop to 0 switches to state 0 and redraws it.
    bool keepPicture =
        lastIconWithoutRssi_ && beaconMinor_ == lastBeaconMinor_ &&
        signalState(rssi, beaconIsInUse_) == signalState(lastBeaconRssi_, beaconWasInUse_);
    if (keepPicture) {
        // Drawn over the whole icon so the fresh signal text can go on top.
        context.drawImage(lastIconWithoutRssi_, cg::Rect{0, 0, kIconWidth, kIconHeight});
    } else {
        static constexpr const char* kPictures[] = {"beacon", "beacon_active", "beacon_used"};
        context.drawImage(QVLWendmoorAppearance::imageInWendmoorBundleWithName(
                              kPictures[signalState(rssi, beaconIsInUse_)]),
                          kBeaconPictureRect);
        drawBeaconText(context, std::to_string(beaconMinor_), kBeaconMinorRect,
                       kBeaconMinorFontSize);
        // Snapshot taken before the signal text is drawn, so the kept picture never contains a
        // signal value.
        lastIconWithoutRssi_ = context.makeImage();
        lastBeaconMinor_ = beaconMinor_;
    }
    if (showDetailledRssi_) {
        drawBeaconText(context, beaconDetailedSignalText(rssi), kBeaconSignalRect,
                       kBeaconDetailedSignalFontSize);
    } else {
        drawBeaconText(context, beaconWholeSignalText(rssi), kBeaconSignalRect,
                       kBeaconSignalFontSize);
    }
    // This second image adds the signal text to the same context.
    return context.makeImage();
}
