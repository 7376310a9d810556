// Where the Google Maps adapters find the host: the public view of the core view the
// adapter serves, with its Google Maps delegate and its delegate's dash spans.
#include <any>

#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoor.h"

namespace {

// The public view as the adapters read it. The host delegate's span request passes the
// SDK's objects as std::any: a GMSPathPtr, GMSStrokeStylePtr styles, and GMSStyleSpanPtr
// spans back (anything else in the answer is left out).
class WendmoorGoogleMapsHost final : public QVLGoogleMapsHost {
  public:
    explicit WendmoorGoogleMapsHost(std::shared_ptr<QVLWendmoor> wendmoor)
        : wendmoor_(std::move(wendmoor)) {}

    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const override {
        return wendmoor_->googleMapsMapViewDelegate();
    }

    std::optional<std::vector<GMSStyleSpanPtr>> googleMapsStyleSpansForPath(
        const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
        const std::vector<double>& lengths, std::int64_t kind) const override {
        auto delegate = wendmoor_->quorvelMapViewDelegate();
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

  private:
    std::shared_ptr<QVLWendmoor> wendmoor_;
};

}  // namespace

std::shared_ptr<QVLGoogleMapsHost> QVLGoogleMapsMapWrapper::googleMapsHost() const {
    if (const auto coreView = quorvelMapView()) {
        if (auto wendmoor = coreView->parentView()) {
            return std::make_shared<WendmoorGoogleMapsHost>(std::move(wendmoor));
        }
    }
    // A map adapter made outside a public view (hosts that drive the adapters directly,
    // tests) finds its host in its event delegate, when that offers one.
    return std::dynamic_pointer_cast<QVLGoogleMapsHost>(eventDelegate());
}
