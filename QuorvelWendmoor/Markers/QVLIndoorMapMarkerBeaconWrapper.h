#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"

// A radio beacon: a fixed 38 x 39 point icon with the beacon's minor number above its
// picture, the signal strength on it and, when it stands on another level than the one
// shown, a badge with its level at the left edge. Hosts show beacons while they
// calibrate positioning; a beacon never joins a cluster.
//
// The icon is redrawn only when the signal value, the in-use flag, the minor number or
// the displayed level changed; while the signal state (none, received, in use) and the
// minor number stay the same only the signal text is drawn anew over the kept picture.
class QVLIndoorMapMarkerBeaconWrapper : public QVLIndoorMapDefaultMarkerWrapper {
  public:
    static constexpr double kIconWidth = 38.0;
    static constexpr double kIconHeight = 39.0;

    static std::shared_ptr<QVLIndoorMapMarkerBeaconWrapper> create();

    QVLIndoorMapMarkerBeaconWrapper();

    std::int64_t beaconMinor() const { return beaconMinor_; }
    void setBeaconMinor(std::int64_t minor) { beaconMinor_ = minor; }
    // Signal strength in dBm.
    std::int64_t beaconRssi() const { return beaconRssi_; }
    void setBeaconRssi(std::int64_t rssi) { beaconRssi_ = rssi; }
    // Signal strength with decimals.
    float fullRssi() const { return fullRssi_; }
    void setFullRssi(float rssi) { fullRssi_ = rssi; }
    // Show fullRssi with one decimal instead of beaconRssi.
    bool showDetailledRssi() const { return showDetailledRssi_; }
    void setShowDetailledRssi(bool show) { showDetailledRssi_ = show; }
    // The positioning uses this beacon.
    bool beaconIsInUse() const { return beaconIsInUse_; }
    void setBeaconIsInUse(bool inUse) { beaconIsInUse_ = inUse; }

    // What the last drawing was made from.
    bool beaconWasInUse() const { return beaconWasInUse_; }
    float lastBeaconRssi() const { return lastBeaconRssi_; }
    std::int64_t lastDisplayedLevelNumber() const { return lastDisplayedLevelNumber_; }
    // The kept picture with the minor number, without the signal text.
    gfx::ImagePtr lastIconWithoutRssi() const { return lastIconWithoutRssi_; }

    // fullRssi with detailed signal display, else beaconRssi.
    float usedRssi() const;

    // Always 38 x 39.
    cg::Size markerDimensions() const override;
    // "Minor: <minor>, RSSI: <rssi>".
    std::string description() const override;

    // Redraws when what the icon shows changed (see the class comment), then hands the
    // icon over with the count badge at its top-right corner.
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // The icon without level badge: the kept picture, or a new one with the minor number,
    // and the signal text.
    gfx::ImagePtr createBeaconIcon();

  private:
    static int signalState(float rssi, bool inUse);
    bool drawnFrom(float rssi, std::int64_t displayedLevel) const;

    std::int64_t beaconMinor_ = 0;
    std::int64_t beaconRssi_ = 0;
    float fullRssi_ = 0;
    bool showDetailledRssi_ = false;
    bool beaconIsInUse_ = false;
    bool beaconWasInUse_ = true;
    float lastBeaconRssi_ = 0;
    std::int64_t lastDisplayedLevelNumber_;
    std::int64_t lastBeaconMinor_ = 0;
    gfx::ImagePtr lastIconWithoutRssi_;
};

using QVLIndoorMapMarkerBeaconWrapperPtr = std::shared_ptr<QVLIndoorMapMarkerBeaconWrapper>;
