#pragma once

// The public view in a window over the sample building, level 0 shown, display state 1
// (position), and helpers that make positions in the building's metres and post them the
// way the positioning side does. The map backend is the fixture's parameter
// (coretest::kCoreViewBackends).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ns/NotificationCenter.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"

namespace positiontest {

// A host delegate that records the level changes it hears of.
class RecordingLevelDelegate : public QVLWendmoorDelegate {
  public:
    bool respondsToDetectedLevelChangeToNewLevel() const override { return true; }
    void detectedLevelChangeToNewLevel(std::int64_t level) override {
        detectedLevels.push_back(level);
    }
    std::vector<std::int64_t> detectedLevels;
};

// The sample building's south-west corner; x metres east, y metres north of it.
inline cl::LocationCoordinate2D buildingCoordinate(double x, double y) {
    return tarnwick::LocalFrame({47.4, 8.5}).toCoordinate({x, y});
}

// A position stamped with the run loop's wall clock (virtual time in tests).
inline cl::LocationPtr positionAt(double x, double y, double level, double accuracy = 3.0,
                                  double course = -1.0, double age = 0.0) {
    return std::make_shared<const cl::Location>(buildingCoordinate(x, y), level, accuracy, -1.0,
                                                course, -1.0,
                                                dispatch::RunLoop::main().wallClockNow() - age);
}

// Posts a position the way the positioning side does.
inline void postPosition(const cl::LocationPtr& location) {
    ns::Dictionary info;
    info.set(kQVLIndoorLocationCalculatedLocationKey, location);
    ns::NotificationCenter::defaultCenter().post(kQVLIndoorLocationCalculatedNotification, nullptr,
                                                 std::move(info));
}

inline void postBeaconEvent() {
    ns::NotificationCenter::defaultCenter().post(kQVLBeaconsRangedNotification);
}

class PositioningFixture : public ::testing::TestWithParam<std::int64_t> {
  protected:
    void SetUp() override {
        selection.emplace(GetParam());
        controller()->reset();
        controller()->behaviour().setDeliveryModeForAll(tarnwick::DeliveryMode::Immediate);
        const auto loaded = controller()->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        ASSERT_TRUE(loaded) << loaded.error;
        createView();
    }

    void TearDown() override {
        if (wendmoor) {
            wendmoor->removeFromSuperview();
        }
        view.reset();
        wendmoor.reset();
        window.reset();
        dispatch::RunLoop::main().runFor(1.0);
        controller()->reset();
    }

    void createView() {
        window = ui::Window::create({0, 0, 320, 480});
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        wendmoor->setQuorvelMapViewDelegate(host);
        window->addSubview(wendmoor);
        window->layoutIfNeeded();
        view = wendmoor->mapView();
        ASSERT_TRUE(view);
        wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
        ASSERT_TRUE(view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds, {}));
        settle();
        host->detectedLevels.clear();
    }

    // Lets a level transition (0.45 s) and element animations end.
    static void settle() { dispatch::RunLoop::main().runFor(1.0); }

    static std::shared_ptr<tarnwick::Controller> controller() {
        return tarnwick::Controller::shared();
    }

    BackendChoiceGuard backend;
    std::optional<coretest::ScopedBackendSelection> selection;
    std::shared_ptr<RecordingLevelDelegate> host = std::make_shared<RecordingLevelDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
};

}  // namespace positiontest
