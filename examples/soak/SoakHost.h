#pragma once

#include <cstdint>
#include <vector>

#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

// The soak run's host: serves the venue markers of the sample building by level, made
// anew at every reload as a host that fetches its markers would, and counts the level
// changes the view reports.
class SoakHost : public QVLWendmoorDelegate, public QVLIndoorMapsMapMarkerDataSource {
  public:
    explicit SoakHost(std::vector<TWGenericModelSQLitePtr> venues);

    // New marker models for every venue.
    void remakeMarkers();
    int levelChanges() const { return levelChanges_; }

    // --- QVLIndoorMapsMapMarkerDataSource
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override;

    // --- QVLWendmoorDelegate
    bool respondsToDetectedLevelChangeToNewLevel() const override { return true; }
    void detectedLevelChangeToNewLevel(std::int64_t level) override;

  private:
    std::vector<TWGenericModelSQLitePtr> venues_;
    QVLIndoorMapMarkerGroups byLevel_;
    int levelChanges_ = 0;
};
