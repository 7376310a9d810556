#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Platform/cl/Location.h"
#include "Platform/dispatch/RunLoop.h"

namespace tarnwick::testing {

// A folder of its own for one test, inside the process's scratch folder, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& relative, const std::string& content) const;
    // Copies a file of the generated sample building into the folder.
    std::filesystem::path copySample(const std::string& sampleRelative,
                                     const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

// The hand-made venue most tests use. Positions are metres east (x) and north (y) of
// (10, 20) degrees. Levels 0, 1 and 2 (2 without paths), in the store order 1, 0, 2.
//
//   level 0:  D0 (20,20)           level 1:  E1 (0,20) --- D1 (20,20)
//              |                                            |
//   A0 (0,0) - B0 (20,0) - C0 (40,0) - F0/H0        A1 (0,0) - B1 (20,0) - C1 (40,0)
//              |
//             K0 (20,-20)
//
// Stairs A0-A1 (8 m, factor 1.5), elevator C0-C1 (4 m, factor 5): the stairs are the
// quicker way up, the elevator the barrier-free one. F0 (60,17) and H0 (60,-17) bend
// off east of C0; G0 (44,-8) is reached from F0 only, by turning back.
class SmallVenue {
  public:
    static const LocalFrame& frame();
    static cl::LocationCoordinate2D at(double x, double y);
    static nlohmann::json coordinate(double x, double y);
    static cl::Location location(double x, double y, int level);
    // Metres east/north of the origin for a coordinate (to compare positions).
    static Vec2 local(cl::LocationCoordinate2D coordinate);
    static nlohmann::json json();
};

// Every test starts with a fresh platform and the default behaviour, and leaves it so.
class TarnwickTest : public ::testing::Test {
  protected:
    void SetUp() override { Controller::shared()->reset(); }
    void TearDown() override { Controller::shared()->reset(); }

    std::shared_ptr<Controller> controller() const { return Controller::shared(); }
    // Loads the hand-made venue (optionally changed) into the platform.
    void loadSmallVenue(const nlohmann::json& venue = SmallVenue::json());
    void loadSampleBuilding();

    TempFolder folder_;
};

// What a callback saw: how often it ran, on which thread, and the last value. Shared
// with the callback, so a late worker-thread delivery never touches a dead test frame.
template <class T>
struct Delivery {
    std::atomic<int> count{0};
    std::atomic<bool> onMainThread{false};
    std::mutex mutex;
    T value{};

    void record(T v);
    T get() {
        std::lock_guard lock(mutex);
        return value;
    }
};

template <class T>
void Delivery<T>::record(T v) {
    {
        std::lock_guard lock(mutex);
        value = std::move(v);
    }
    onMainThread = dispatch::RunLoop::main().isMainThread();
    ++count;
}

// Serves the main run loop until `count` reaches `expected` (worker deliveries).
bool waitForCount(const std::atomic<int>& count, int expected);

}  // namespace tarnwick::testing
