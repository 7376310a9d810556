#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/cl/Location.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"

class QVLWendmoor;
class SoakHost;
namespace ui {
class TouchInjector;
class Window;
}  // namespace ui

// One QVLWendmoor over the sample building through `minutes` of app life on the virtual
// clock: a user walking at 1 Hz position updates along routes that cross levels,
// navigation to a venue started every five minutes and ended four minutes later, a level
// picked in the switcher every minute, the markers reloaded and the info sheet shown and
// hidden every minute, and a pan, pinch or rotation every few seconds. The backend is
// the one the adapter factory chooses when the run starts.
class SoakScenario {
  public:
    // Called at every whole virtual minute (1, 2, ...), after the second's work.
    using MinuteCallback = std::function<void(int minute)>;

    SoakScenario();
    ~SoakScenario();

    // Builds window and view and shows the building; false (with a line on stderr) when
    // the building or its levels cannot be shown.
    bool setUp();
    void run(int minutes, const MinuteCallback& everyMinute);
    // Takes the view off the window and lets its timers run out.
    void tearDown();

    // What the run did, for the report.
    struct Tally {
        int positions = 0;
        int levelChangesHeard = 0;
        int switcherPicks = 0;
        int navigationsStarted = 0;
        int routesWalked = 0;
        int gestures = 0;
        int sheetsShown = 0;
        int markerReloads = 0;
    };
    const Tally& tally() const { return tally_; }

  private:
    void second(int t);
    void startNavigation();
    void endNavigation();
    void walk();
    void pickOtherLevelInSwitcher();
    void showInfoSheet();
    void hideInfoSheet();
    void gesture(int t);
    // The walk of the coming minutes: the route's step starts, or a corridor loop on the
    // shown level when there is no route.
    void planWalk(const std::vector<cl::Location>& points);
    void planCorridorLoop(double level);

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<QVLWendmoor> wendmoor_;
    std::shared_ptr<SoakHost> host_;
    std::unique_ptr<ui::TouchInjector> touches_;
    std::vector<TWGenericModelSQLitePtr> venues_;
    std::size_t nextVenue_ = 0;
    // The walk: points in order, the index of the point last passed and how far past it.
    std::vector<cl::Location> path_;
    std::size_t pathIndex_ = 0;
    double pathOffset_ = 0;
    Tally tally_;
};
