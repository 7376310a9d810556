#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "QuorvelWendmoor/adapters/googlemaps/GMSMapViewDelegate.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSPath.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStrokeStyle.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSStyleSpan.h"

// What the Google Maps adapters read of the host: its own Google Maps delegate and the
// style spans its delegate draws dashed lines with. The map adapter finds the host in
// one place only (QVLGoogleMapsMapWrapper::googleMapsHost()).
class QVLGoogleMapsHost {
  public:
    virtual ~QVLGoogleMapsHost() = default;

    // The host's own Google Maps delegate (held weakly by the host), or null.
    virtual std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const = 0;
    // The host delegate's spans for a polyline's path; none when it does not answer.
    virtual std::optional<std::vector<GMSStyleSpanPtr>> googleMapsStyleSpansForPath(
        const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
        const std::vector<double>& lengths, std::int64_t kind) const = 0;
};
