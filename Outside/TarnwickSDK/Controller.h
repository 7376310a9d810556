#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Outside/TarnwickSDK/Behaviour.h"
#include "Outside/TarnwickSDK/ImageCache.h"
#include "Outside/TarnwickSDK/VenueData.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

namespace tarnwick {

class Venue;
class NavigationTask;

// The answer to loading a venue file: success, or the reason it was refused.
struct VenueLoadResult {
    bool ok = false;
    std::string error;

    explicit operator bool() const { return ok; }
};

// The in-memory outside platform, published as "TarnwickSDKController". A host loads a
// venue file into the shared controller; the view library then reaches it only through
// the class registry. Tests script it through behaviour() (delivery modes, optional
// members) and setLastCalculatedIndoorLocation(), and read what was asked of it through
// recordedRequests(), which keeps the most recent kRecordedRequestLimit requests, so a host
// left running does not grow. Thread-safe.
class Controller final : public TarnwickSDKController,
                         public std::enable_shared_from_this<Controller> {
  public:
    // One request the platform received.
    struct RecordedRequest {
        std::string operation;
        std::string path;
        int64_t maximumDimension = 0;

        friend bool operator==(const RecordedRequest&, const RecordedRequest&) = default;
    };

    // How many of the most recent requests recordedRequests() keeps; older ones are let go.
    // Far beyond what a test asks of the platform between two resets.
    static constexpr std::size_t kRecordedRequestLimit = 1024;

    static std::shared_ptr<Controller> shared();

    Controller();

    // Loads a venue file; its folder serves the relative paths. A file that cannot be
    // used leaves the loaded venue as it was and answers why.
    VenueLoadResult loadVenueFile(const std::filesystem::path& file);
    // The same from text, with the folder that serves its relative paths.
    VenueLoadResult loadVenueJson(const std::string& text, const std::filesystem::path& folder);
    void unloadVenue();
    // Unloads, forgets the position, the pictures and the recorded requests, and puts the
    // behaviour back to its defaults.
    void reset();

    // The loaded venue, or null.
    std::shared_ptr<const Venue> venue() const;
    Behaviour& behaviour() { return *behaviour_; }
    const Behaviour& behaviour() const { return *behaviour_; }

    void setLastCalculatedIndoorLocation(cl::LocationPtr location);
    // Makes a picture "already available" for synchronous requests; false when it
    // cannot be had.
    bool preloadImage(const std::string& relativePath);

    // The requests received since the last reset or clear, oldest first: the most recent
    // kRecordedRequestLimit of them.
    std::vector<RecordedRequest> recordedRequests() const;
    void clearRecordedRequests();
    void recordRequest(RecordedRequest request);

    // A picture of the venue's folder fitted to the largest side, or null.
    gfx::ImagePtr loadImage(const Venue& venue, std::string_view relativePath,
                            int64_t maximumDimension);

    // A task ran: the task and its owners' reference (NavigationTask::create). The platform
    // runs it from then on while its owners hold it and never holds it itself: a task
    // everyone let go (navigation ended, its view released) is no longer reported, so no
    // map view made later takes up a route nobody asks for.
    void noteTaskRan(const std::weak_ptr<NavigationTask>& task,
                     const std::weak_ptr<NavigationTask>& owners);
    // Of the tasks that ran and are still held, the one that ran last; null when none.
    // The answer is the platform's own reference: asking, on any thread, never keeps a
    // task held a moment longer than its owners do.
    std::shared_ptr<NavigationTask> activeTask() const;

    // TarnwickSDKController
    int64_t currentRootScopeId() const override;
    void availableIndoorLevelsForNavigation(LevelsCallback callback) override;
    cl::LocationPtr lastCalculatedIndoorLocation() const override;
    void requestImageAtRelativeServerRestPath(const std::string& relativePath,
                                              int64_t maximumDimensionInPixel,
                                              ImageCallback success) override;
    gfx::ImagePtr synchronouslyRequestImageAtRelativeServerRestPath(
        const std::string& relativePath, int64_t type, int64_t maximumDimensionInPixel) override;
    void calculateNavigationRouteStepsFromStartLevel(int64_t startLevel,
                                                     cl::LocationCoordinate2D startCoordinate,
                                                     int64_t targetLevel,
                                                     cl::LocationCoordinate2D targetCoordinate,
                                                     RouteStepsCallback completion) override;

  private:
    VenueLoadResult install(const std::function<VenueData()>& read,
                            const std::filesystem::path& folder);

    std::shared_ptr<Behaviour> behaviour_;
    ImageCache images_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Venue> venue_;
    cl::LocationPtr lastLocation_;
    std::deque<RecordedRequest> requests_;  // at most kRecordedRequestLimit, oldest first
    struct RunningTask {
        std::weak_ptr<NavigationTask> task;
        std::weak_ptr<NavigationTask> owners;
    };
    // Tasks that ran, the one that ran last at the back; see noteTaskRan().
    std::vector<RunningTask> runningTasks_;
};

}  // namespace tarnwick
