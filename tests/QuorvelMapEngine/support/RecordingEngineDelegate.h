/*
 * Implements the three camera callbacks of QuorvelMapEngineDelegate by appending an Event to the
 * public events vector, stamped with the main run loop's clock. A test reads the order with
 * names() or picks one kind with named(). Nothing clears events.
 */
#pragma once

#include <string>
#include <vector>

#include "QuorvelMapEngine/API/QuorvelMapEngineDelegate.h"

// Records the camera events an engine view sends, in order.
class RecordingEngineDelegate : public QuorvelMapEngineDelegate {
  public:
    // For "willMove" camera is null. For "change" and "idle" fromGesture is always false.
    struct Event {
        std::string name;  // "willMove", "change" or "idle"
        bool fromGesture = false;
        QuorvelMapEngineCameraPtr camera;
        double time = 0;  // on the run loop's clock
    };

    void mapViewWillMoveFromGesture(bool fromGesture) override {
        events.push_back({"willMove", fromGesture, nullptr, now()});
    }
    void mapViewDidChangeCamera(const QuorvelMapEngineCameraPtr& camera) override {
        events.push_back({"change", false, camera, now()});
    }
    void mapViewIdleAtCamera(const QuorvelMapEngineCameraPtr& camera) override {
        events.push_back({"idle", false, camera, now()});
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            out.push_back(e.name);
        }
        return out;
    }
    // Returns copies of the matching events in the order they arrived.
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> out;
        for (const auto& e : events) {
            if (e.name == name) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::vector<Event> events;

  private:
    // Defined inline below, after RunLoop.h is included, so the header can be included in several
    // files.
    static double now();
};

#include "Platform/dispatch/RunLoop.h"

inline double RecordingEngineDelegate::now() {
    return dispatch::RunLoop::main().now();
}
