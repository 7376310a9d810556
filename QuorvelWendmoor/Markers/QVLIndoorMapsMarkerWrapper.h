#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "Platform/cg/Geometry.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"

class QVLIndoorMapTextMarkerAppearance;

// Selection state of a marker (`QVLIndoorMapMarkerState`).
using QVLIndoorMapMarkerState = std::int64_t;
// An ordinary marker; deselection sets this value.
inline constexpr QVLIndoorMapMarkerState QVLIndoorMapMarkerStateNormal = 0;
// A tap on it is consumed with no further effect; selection skips it.
inline constexpr QVLIndoorMapMarkerState QVLIndoorMapMarkerStateNotSelectable = 1;
// The selected marker: centred on tap and after a level change, first in the clustering
// order.
inline constexpr QVLIndoorMapMarkerState QVLIndoorMapMarkerStateSelected = 2;

// Visibility of a marker (`QVLIndoorMapMarkerVisibility`): 0 shows it, every other value
// hides it.
using QVLIndoorMapMarkerVisibility = std::int64_t;
inline constexpr QVLIndoorMapMarkerVisibility QVLIndoorMapMarkerVisibilityVisible = 0;
inline constexpr QVLIndoorMapMarkerVisibility QVLIndoorMapMarkerVisibilityHidden = 1;

// Size in points of a marker that has no icon.
inline constexpr float kDefaultMarkerWidth = 50.0f;
inline constexpr float kDefaultMarkerHeight = 50.0f;

// A marker the map view shows for the host: what it is (position, level, state,
// visibility, priority, payload) and the map-marker adapter that shows it on the current
// backend. Hosts may implement it themselves; QVLIndoorMapDefaultMarkerWrapper implements
// all of it.
//
// Markers are held by std::shared_ptr. The required members are pure; every optional
// member has a `respondsTo...()` probe answering false and a neutral default, and callers
// probe before they use it (except `setClusterCount` and `shouldClusterMarker`, which the
// clustering sends to every marker: the defaults then store nothing and let the marker
// take part in clustering).
class QVLIndoorMapsMarkerWrapper {
  public:
    virtual ~QVLIndoorMapsMarkerWrapper() = default;

    // --- identity (the root object protocol)
    // Equal objects must have equal hashes. By default: identity.
    virtual std::size_t hash() const { return reinterpret_cast<std::size_t>(this); }
    virtual bool isEqual(const QVLIndoorMapsMarkerWrapper* other) const { return other == this; }
    virtual std::string description() const { return {}; }

    // --- required
    virtual QVLIndoorMapMarkerState markerState() const = 0;
    virtual void setMarkerState(QVLIndoorMapMarkerState markerState) = 0;
    virtual QVLIndoorMapMarkerVisibility markerVisibility() const = 0;
    virtual void setMarkerVisibility(QVLIndoorMapMarkerVisibility markerVisibility) = 0;
    virtual cl::LocationCoordinate2D markerPosition() const = 0;
    virtual void setMarkerPosition(cl::LocationCoordinate2D markerPosition) = 0;
    virtual std::int64_t markerLevelNumber() const = 0;
    virtual void setMarkerLevelNumber(std::int64_t markerLevelNumber) = 0;
    // The host's payload (any object; venue and facility markers carry their venue
    // location here).
    virtual std::any userInfo() const = 0;
    virtual void setUserInfo(std::any userInfo) = 0;
    // The adapter that shows this marker; null while never shown or after the marker
    // layer let it go. Held strongly; the adapter refers back through its `userData`.
    virtual QVLIndoorMapSDKMarkerWrapperPtr mapImplementationMarker() const = 0;
    virtual void setMapImplementationMarker(QVLIndoorMapSDKMarkerWrapperPtr marker) = 0;

    // --- optional
    // Size of the icon in points, for the overlap tests of clustering; absent: 50 x 50.
    virtual bool respondsToMarkerDimensions() const { return false; }
    virtual cg::Size markerDimensions() const {
        return {kDefaultMarkerWidth, kDefaultMarkerHeight};
    }

    // Hands icon, cluster badge and ground anchor to the adapter; sent on every attach.
    virtual bool respondsToSetImageForMarker() const { return false; }
    virtual void setImageForMarker(const QVLIndoorMapSDKMarkerWrapperPtr& /*marker*/) {}

    // Point of the icon (unit coordinates, x right, y down) standing on the position;
    // absent: (0.5, 0.5).
    virtual bool respondsToMarkerAnchor() const { return false; }
    virtual cg::Point markerAnchor() const { return {0.5, 0.5}; }

    // False: the marker never joins another marker's cluster. Sent without a probe; the
    // default takes part in clustering.
    virtual bool respondsToShouldClusterMarker() const { return false; }
    virtual bool shouldClusterMarker() const { return true; }

    // Clustering order, higher first; absent: 0.0.
    virtual bool respondsToMarkerPriority() const { return false; }
    virtual double markerPriority() const { return 0.0; }
    virtual bool respondsToSetMarkerPriority() const { return false; }
    virtual void setMarkerPriority(double /*markerPriority*/) {}

    // How many markers this one stands for on screen, itself included. The setter is sent
    // without a probe; the default stores nothing.
    virtual bool respondsToClusterCount() const { return false; }
    virtual std::int64_t clusterCount() const { return 0; }
    virtual bool respondsToSetClusterCount() const { return false; }
    virtual void setClusterCount(std::int64_t /*clusterCount*/) {}

    // Copied to the adapter on attach.
    virtual bool respondsToMarkerIsTappable() const { return false; }
    virtual bool markerIsTappable() const { return true; }
    virtual bool respondsToSetMarkerIsTappable() const { return false; }
    virtual void setMarkerIsTappable(bool /*markerIsTappable*/) {}
    virtual bool respondsToMarkerIsDraggable() const { return false; }
    virtual bool markerIsDraggable() const { return false; }
    virtual bool respondsToSetMarkerIsDraggable() const { return false; }
    virtual void setMarkerIsDraggable(bool /*markerIsDraggable*/) {}

    // Colours, font and pin sizes the icon is drawn with.
    virtual bool respondsToMarkerAppearance() const { return false; }
    virtual std::shared_ptr<QVLIndoorMapTextMarkerAppearance> markerAppearance() const {
        return nullptr;
    }
    virtual bool respondsToSetMarkerAppearance() const { return false; }
    virtual void setMarkerAppearance(std::shared_ptr<QVLIndoorMapTextMarkerAppearance>) {}

    // Whether a count badge may be drawn; the attach hands the host's setting over before
    // it asks for the icon. No protocol member of its own, but probed the same way.
    virtual bool respondsToSetAddMarkerClusterCountIndicator() const { return false; }
    virtual void setAddMarkerClusterCountIndicator(bool /*addIndicator*/) {}
};

using QVLIndoorMapsMarkerWrapperPtr = std::shared_ptr<QVLIndoorMapsMarkerWrapper>;

// How a marker rides in its adapter's `userData`: a std::any holding the
// QVLIndoorMapsMarkerWrapperPtr.
namespace QVLIndoorMapsMarkerUserData {

inline std::any userDataForMarker(const QVLIndoorMapsMarkerWrapperPtr& marker) {
    return marker ? std::any(marker) : std::any();
}

// Whether the user data is this very marker model (the same object, held the same way), as
// userDataForMarker makes it.
inline bool holdsMarker(const std::any& userData, const QVLIndoorMapsMarkerWrapperPtr& marker) {
    const auto* held = std::any_cast<QVLIndoorMapsMarkerWrapperPtr>(&userData);
    return marker && held && held->get() == marker.get() && !held->owner_before(marker) &&
           !marker.owner_before(*held);
}

// The marker model an adapter carries, or null when its `userData` is no marker model.
inline QVLIndoorMapsMarkerWrapperPtr markerFromUserData(const std::any& userData) {
    // The type is asked first: inlined next to an `std::any` holding a small value in place,
    // the pointer form alone reads to GCC 12's optimising checks as a read past that value.
    if (userData.type() != typeid(QVLIndoorMapsMarkerWrapperPtr)) {
        return nullptr;
    }
    return *std::any_cast<QVLIndoorMapsMarkerWrapperPtr>(&userData);
}

}  // namespace QVLIndoorMapsMarkerUserData
