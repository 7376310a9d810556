#pragma once

#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

// What every venue info sheet at the bottom of the map answers, the built-in one or one a
// host installs (a ui::View that also derives from this). The marker layer sets both
// models (null when the sheet ends up hidden) and probes the optional members.
class QVLIndoorMapMarkerInfoBottomViewType {
  public:
    virtual ~QVLIndoorMapMarkerInfoBottomViewType() = default;

    virtual TWGenericModelSQLitePtr venueModel() const = 0;
    virtual void setVenueModel(const TWGenericModelSQLitePtr& venue) = 0;
    virtual TWGenericModelSQLitePtr venueLocationModel() const = 0;
    virtual void setVenueLocationModel(const TWGenericModelSQLitePtr& venueLocation) = 0;

    virtual bool respondsToWillToggleMarkerInfoBottomView() const { return false; }
    virtual void willToggleMarkerInfoBottomView(bool /*show*/) {}
    virtual bool respondsToUpdateDistanceToTargetIfPossible() const { return false; }
    virtual void updateDistanceToTargetIfPossible() {}
};
