/*
 * Implements the in-memory platform controller. Its class is registered so that the shared
 * instance can be reached by name. It installs venues parsed from a file or from text. It answers
 * level, picture and route requests through deliver(), using the mode Behaviour sets for each
 * callback. Each request is recorded in a bounded queue, and the navigation tasks that ran are
 * tracked. mutex_ guards the venue, the position, the recorded requests and the running tasks.
 * Each answer uses the venue as it was when the request arrived.
 */
#include "Outside/TarnwickSDK/Controller.h"

#include <exception>
#include <functional>
#include <vector>

#include "Outside/TarnwickSDK/NavigationTask.h"
#include "Outside/TarnwickSDK/PictureLoader.h"
#include "Outside/TarnwickSDK/RouteCalculator.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Outside/TarnwickSDK/VenueFileParser.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/rt/ClassRegistry.h"
#include "Platform/rt/Exception.h"

namespace tarnwick {
namespace {

// The published class "TarnwickSDKController".
class ControllerClass final : public TarnwickSDKController::ClassMethods {
  public:
    std::string className() const override { return TarnwickSDKController::kClassName; }
    std::shared_ptr<TarnwickSDKController> sharedInstance() const override {
        return Controller::shared();
    }
};

// Static registration publishes ControllerClass under kClassName; its sharedInstance returns
// Controller::shared().
const rt::ClassRegistrar registrar{TarnwickSDKController::kClassName,
                                   std::make_shared<ControllerClass>()};

// Synchronous picture requests name the kind of picture; the platform has pictures only.
constexpr int64_t kImageTypePicture = 0;

// Two references to the same task, also after it is gone.
bool isSameTask(const std::weak_ptr<NavigationTask>& a, const std::weak_ptr<NavigationTask>& b) {
    // Compares control blocks rather than pointers: two weak references are the same when neither
    // is owner_before the other. This still holds after both have expired.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::shared_ptr<Controller> Controller::shared() {
    // Never destroyed: worker-thread deliveries may still reach it while the process ends.
    static auto* instance = new std::shared_ptr<Controller>(std::make_shared<Controller>());
    return *instance;
}

Controller::Controller() : behaviour_(std::make_shared<Behaviour>()) {}

VenueLoadResult Controller::loadVenueFile(const std::filesystem::path& file) {
    return install([&] { return VenueFileParser::parseFile(file); }, file.parent_path());
}

VenueLoadResult Controller::loadVenueJson(const std::string& text,
                                          const std::filesystem::path& folder) {
    return install([&] { return VenueFileParser::parse(text); }, folder);
}

VenueLoadResult Controller::install(const std::function<VenueData()>& read,
                                    const std::filesystem::path& folder) {
    try {
        // The venue is parsed (through read) and built before the lock is taken. A throw therefore
        // leaves venue_ as it was, and the lock is held only for the swap.
        auto venue = std::make_shared<const Venue>(read(), folder, behaviour_, weak_from_this());
        std::lock_guard lock(mutex_);
        venue_ = std::move(venue);
    } catch (const rt::Exception& e) {
        return {false, e.reason()};
    } catch (const std::exception& e) {
        // Whatever else goes wrong (memory, file system) is a refusal too, never a crash.
        return {false, std::string("the venue file cannot be loaded: ") + e.what()};
    }
    // Reached only on success: pictures cached from the previous venue's folder are dropped.
    images_.clear();
    return {true, {}};
}

void Controller::unloadVenue() {
    {
        std::lock_guard lock(mutex_);
        venue_.reset();
    }
    images_.clear();
}

void Controller::reset() {
    // unloadVenue takes and releases mutex_ itself, so it must run before this method's own
    // lock_guard; std::mutex is not recursive.
    unloadVenue();
    behaviour_->reset();
    std::lock_guard lock(mutex_);
    lastLocation_.reset();
    requests_.clear();
    runningTasks_.clear();
}

std::shared_ptr<const Venue> Controller::venue() const {
    std::lock_guard lock(mutex_);
    return venue_;
}

void Controller::setLastCalculatedIndoorLocation(cl::LocationPtr location) {
    std::lock_guard lock(mutex_);
    lastLocation_ = std::move(location);
}

bool Controller::preloadImage(const std::string& relativePath) {
    // venue() copies the pointer under the lock; the rest runs without holding it.
    auto current = venue();
    if (!current) {
        return false;
    }
    auto file = current->folder().resolveExistingFile(relativePath);
    // False both for a path the folder cannot resolve and for a file the cache fails to load.
    return file && images_.load(*file) != nullptr;
}

std::vector<Controller::RecordedRequest> Controller::recordedRequests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

void Controller::clearRecordedRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void Controller::recordRequest(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    // At the limit the oldest entry is dropped before the new one is appended, e.g. the 1025th
    // request pushes out the first.
    if (requests_.size() == kRecordedRequestLimit) {
        requests_.pop_front();
    }
    requests_.push_back(std::move(request));
}

gfx::ImagePtr Controller::loadImage(const Venue& venue, std::string_view relativePath,
                                    int64_t maximumDimension) {
    auto file = venue.folder().resolveExistingFile(relativePath);
    if (!file) {
        return nullptr;
    }
    return PictureLoader::fitToMaximumDimension(images_.load(*file), maximumDimension);
}

void Controller::noteTaskRan(const std::weak_ptr<NavigationTask>& task,
                             const std::weak_ptr<NavigationTask>& owners) {
    std::lock_guard lock(mutex_);
    std::erase_if(runningTasks_, [&](const RunningTask& running) {
        // Also prunes every entry whose owners are gone, plus any earlier entry for this task. A
        // task that runs again therefore moves to the back instead of appearing twice.
        return running.owners.expired() || isSameTask(running.task, task);
    });
    // A task whose owners are already gone is not recorded at all.
    if (!owners.expired()) {
        runningTasks_.push_back({task, owners});
    }
}

std::shared_ptr<NavigationTask> Controller::activeTask() const {
    std::lock_guard lock(mutex_);
    // Walks from the back, so the task that ran most recently wins. Entries whose owners expired
    // are skipped, even if the task is still alive elsewhere.
    for (auto running = runningTasks_.rbegin(); running != runningTasks_.rend(); ++running) {
        if (running->owners.expired()) {
            continue;
        }
        if (auto task = running->task.lock()) {
            return task;
        }
    }
    return nullptr;
}

int64_t Controller::currentRootScopeId() const {
    auto current = venue();
    return current ? current->rootScopeId() : 0;
}

void Controller::availableIndoorLevelsForNavigation(LevelsCallback callback) {
    if (!callback) {
        return;
    }
    recordRequest({"availableIndoorLevelsForNavigation", {}, 0});
    auto current = venue();
    // With no venue loaded, the callback is still called, with an empty list.
    std::vector<TWSDKLevelPlanModelPtr> levels;
    if (current) {
        levels = current->levelPlanModels();
    }
    deliver(behaviour_->deliveryMode(Callback::LevelList),
            [levels = std::move(levels), callback = std::move(callback)] { callback(levels); });
}

cl::LocationPtr Controller::lastCalculatedIndoorLocation() const {
    std::lock_guard lock(mutex_);
    return lastLocation_;
}

void Controller::requestImageAtRelativeServerRestPath(const std::string& relativePath,
                                                      int64_t maximumDimensionInPixel,
                                                      ImageCallback success) {
    if (!success) {
        return;
    }
    recordRequest({"requestImageAtRelativeServerRestPath", relativePath, maximumDimensionInPixel});
    auto current = venue();
    deliver(behaviour_->deliveryMode(Callback::Image),
            [self = shared_from_this(), current, relativePath, maximumDimensionInPixel,
             success = std::move(success)] {
                success(current ? self->loadImage(*current, relativePath, maximumDimensionInPixel)
                                : nullptr);
            });
}

gfx::ImagePtr Controller::synchronouslyRequestImageAtRelativeServerRestPath(
    const std::string& relativePath, int64_t type, int64_t maximumDimensionInPixel) {
    recordRequest({"synchronouslyRequestImageAtRelativeServerRestPath", relativePath,
                   maximumDimensionInPixel});
    auto current = venue();
    // A type other than kImageTypePicture gets null, as does a request with no venue; both have
    // already been recorded above.
    if (!current || type != kImageTypePicture) {
        return nullptr;
    }
    auto file = current->folder().resolveExistingFile(relativePath);
    if (!file) {
        return nullptr;
    }
    // Reads through images_.cached rather than load, unlike the asynchronous request. preloadImage
    // is how a test makes a picture available to this call.
    return PictureLoader::fitToMaximumDimension(images_.cached(*file), maximumDimensionInPixel);
}

void Controller::calculateNavigationRouteStepsFromStartLevel(
    int64_t startLevel, cl::LocationCoordinate2D startCoordinate, int64_t targetLevel,
    cl::LocationCoordinate2D targetCoordinate, RouteStepsCallback completion) {
    if (!completion) {
        return;
    }
    recordRequest({"calculateNavigationRouteStepsFromStartLevel", {}, 0});
    auto current = venue();
    RouteCalculator::Request request;
    request.start = {startLevel, startCoordinate};
    request.targets = {{targetLevel, targetCoordinate}};
    request.barrierFree = false;
    request.computeDirections = false;
    request.approachDistance = behaviour_->approachDistance();
    // The timestamp is taken at request time, from the main run loop's wall clock, not when the
    // work runs.
    request.timestamp = dispatch::RunLoop::main().wallClockNow();
    deliver(behaviour_->deliveryMode(Callback::RouteSteps),
            [current, request = std::move(request), completion = std::move(completion)] {
                std::vector<TWSDKNavigationRouteStepPtr> steps;
                if (current) {
                    // Routing happens inside the delivered work. Under WorkerThread it runs off
                    // the main thread, and under Never it does not run at all. With no venue, the
                    // completion gets an empty list.
                    steps = RouteCalculator::calculate(current->graph(), request).steps;
                }
                completion(steps);
            });
}

}  // namespace tarnwick
