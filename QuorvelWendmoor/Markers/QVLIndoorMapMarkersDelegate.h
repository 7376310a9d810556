#pragma once

// The part of the host's delegate that the marker layer and its venue info sheet call.
// The host implements it as part of QVLWendmoorDelegate; the marker layer finds it through
// QVLWendmoorSettings::hostDelegateAs(). Every member is optional, probed before each call.
class QVLIndoorMapMarkersDelegate {
  public:
    virtual ~QVLIndoorMapMarkersDelegate() = default;

    virtual bool respondsToMapMarkerInfoViewReceivedTap() const { return false; }
    virtual void mapMarkerInfoViewReceivedTap() {}
    virtual bool respondsToUserHasStartedNavigationMode() const { return false; }
    virtual void userHasStartedNavigationMode() {}
};
