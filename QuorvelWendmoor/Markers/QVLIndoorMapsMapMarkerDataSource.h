#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/gfx/Image.h"
#include "Platform/ns/ComparisonResult.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMarkerWrapper.h"

// The markers of one level by group key, in the order the host gives them. Keys only group
// markers; the reserved key kQVLWendmoorPermanentMarkers holds the permanent markers.
using QVLIndoorMapMarkerGroups =
    std::vector<std::pair<std::string, std::vector<QVLIndoorMapsMarkerWrapperPtr>>>;

// The group key reserved for the marker layer's permanent markers.
inline constexpr char kQVLWendmoorPermanentMarkers[] = "quorvelInternalPermanentMarkers";

// Orders two markers for clustering: ascending puts the first one first.
using QVLIndoorMapMarkerComparator = std::function<ns::ComparisonResult(
    const QVLIndoorMapsMarkerWrapperPtr& first, const QVLIndoorMapsMarkerWrapperPtr& second)>;

// Where the host's markers come from. The map view holds it weakly. Every optional member
// has a `respondsTo...()` probe and is asked only when the probe answers true.
class QVLIndoorMapsMapMarkerDataSource {
  public:
    virtual ~QVLIndoorMapsMapMarkerDataSource() = default;

    // Required: the markers of that level, asked on every reload.
    virtual QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) = 0;

    // Replaces the built-in clustering order (descending `markerPriority`); asked anew on
    // every sort. It may answer anything: the sort stays in bounds and ends whatever it
    // answers.
    virtual bool respondsToMarkerClusteringComparator() const { return false; }
    virtual QVLIndoorMapMarkerComparator markerClusteringComparator() { return nullptr; }

    // True: the map may centre on the tapped marker; false: the tap is consumed.
    virtual bool respondsToShouldScrollToMarkerThatHasBeenTappedForWrapper() const { return false; }
    virtual bool shouldScrollToMarkerThatHasBeenTappedForWrapper(
        const QVLIndoorMapsMarkerWrapperPtr& /*marker*/) {
        return true;
    }

    // Told of each marker whose state the selection changed.
    virtual bool respondsToDidChangeMarkerState() const { return false; }
    virtual void didChangeMarkerState(const QVLIndoorMapsMarkerWrapperPtr& /*marker*/) {}

    // The icon of a marker that stands for `clusterCount` markers, in place of the drawn
    // count badge; null is a valid answer (the marker then shows no icon).
    virtual bool respondsToClusterImageForMarker() const { return false; }
    virtual gfx::ImagePtr clusterImageForMarker(const QVLIndoorMapsMarkerWrapperPtr& /*marker*/,
                                                const gfx::ImagePtr& originalImage,
                                                std::int64_t /*clusterCount*/) {
        return originalImage;
    }
};
