// What the Google Maps adapters read of the host, answered from the public view's settings:
// the adapters find it in their event delegate, which is this view.
#include <any>

#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"

std::shared_ptr<GMSMapViewDelegate> QVLIndoorMapCoreView::googleMapsMapViewDelegate() const {
    const auto parent = parentView();
    return parent ? parent->googleMapsMapViewDelegate() : nullptr;
}

// The host delegate's span request passes the SDK's objects as std::any: a GMSPathPtr,
// GMSStrokeStylePtr styles, and GMSStyleSpanPtr spans back (anything else in the answer is
// left out).
std::optional<std::vector<GMSStyleSpanPtr>> QVLIndoorMapCoreView::googleMapsStyleSpansForPath(
    const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
    const std::vector<double>& lengths, std::int64_t kind) const {
    const auto parent = parentView();
    const auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (!delegate || !delegate->respondsToGoogleMapsStyleSpansForPath()) {
        return std::nullopt;
    }
    std::vector<std::any> anyStyles(styles.begin(), styles.end());
    std::vector<GMSStyleSpanPtr> spans;
    for (const auto& span :
         delegate->googleMapsStyleSpansForPath(std::any(path), anyStyles, lengths, kind)) {
        if (const auto* typed = std::any_cast<GMSStyleSpanPtr>(&span); typed && *typed) {
            spans.push_back(*typed);
        }
    }
    return spans;
}
