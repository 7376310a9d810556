#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The look of one marker: colours as hex strings (converted only when drawn), font and pin
// sizes. A new appearance copies the global general colour; later changes of the global
// do not reach it.
class QVLIndoorMapTextMarkerAppearance {
  public:
    static std::shared_ptr<QVLIndoorMapTextMarkerAppearance> create();

    QVLIndoorMapTextMarkerAppearance();

    // Text colour of text images, fill of count badges, tint of the backend's default
    // marker image. Read and written atomically.
    std::optional<std::string> fontColor() const;
    void setFontColor(std::optional<std::string> fontColor);

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> fontColor_;
};

using QVLIndoorMapTextMarkerAppearancePtr = std::shared_ptr<QVLIndoorMapTextMarkerAppearance>;
