#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapPinWithTextMarkerView.h"

// A small pin above a few lines of text: the marker lays out the view of the nib
// "PinWithTextMarkerView" and keeps a snapshot of it as its icon. It redraws only when
// the text differs from the one it last drew or the pin picture was replaced; every
// other attach hands the kept icon over with the count badge, which starts 2 points
// inside the right edge of the pin. Base of the venue and facility markers.
class QVLIndoorMapMarkerPinWithTextWrapper : public QVLIndoorMapDefaultMarkerWrapper {
  public:
    // The text of the last drawing: no value while nothing was drawn since the last
    // change of the pin picture; a value without text when that drawing had no text.
    using LastUsedText = std::optional<std::optional<std::string>>;

    static std::shared_ptr<QVLIndoorMapMarkerPinWithTextWrapper> create();

    // The base marker, then the view from the nib, and clustering allowed.
    QVLIndoorMapMarkerPinWithTextWrapper();

    // The text under the pin, no value for none. Read and written atomically.
    std::optional<std::string> markerText() const;
    void setMarkerText(std::optional<std::string> text);
    // The pin; the bundle's "default-marker-pin" when none is set at drawing time.
    // Setting it forgets the last drawing, so the next attach redraws.
    gfx::ImagePtr markerPinImage() const { return markerPinImage_; }
    void setMarkerPinImage(gfx::ImagePtr image);
    // The view that is laid out and snapshotted. Read and written atomically.
    std::shared_ptr<QVLIndoorMapPinWithTextMarkerView> markerIconView() const;
    void setMarkerIconView(std::shared_ptr<QVLIndoorMapPinWithTextMarkerView> view);
    const LastUsedText& lastUsedText() const { return lastUsedText_; }

    // The marker text.
    std::string description() const override;

    // Redraws when the text to show is not the one last drawn (or nothing was drawn),
    // then hands the icon over with the badge.
    void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // The badge decision at (icon width / 2 + pin size / 2 - 2, 0), alignment 0.
    void setMarkerIconWithClusterCount(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    using QVLIndoorMapDefaultMarkerWrapper::setMarkerIconWithClusterCount;

  protected:
    // The pin edge of the appearance; no appearance or an unusable number counts as 0.
    double appearancePinSize() const;

  private:
    bool iconShowsText(const std::optional<std::string>& text) const;
    void drawIcon(const std::optional<std::string>& text);

    mutable std::mutex mutex_;
    std::optional<std::string> markerText_;
    gfx::ImagePtr markerPinImage_;
    std::shared_ptr<QVLIndoorMapPinWithTextMarkerView> markerIconView_;
    LastUsedText lastUsedText_;
};

using QVLIndoorMapMarkerPinWithTextWrapperPtr =
    std::shared_ptr<QVLIndoorMapMarkerPinWithTextWrapper>;
