#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/Class.h"
#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationRouteStep.h"

// The outside platform's controller. The view library reaches it only through the class
// registry: while the class "TarnwickSDKController" is absent there is no platform and
// every platform step is skipped. Callbacks run inside the call or later, on a thread
// of the platform's choosing.
class TarnwickSDKController {
  public:
    static constexpr char kClassName[] = "TarnwickSDKController";

    using LevelsCallback = std::function<void(const std::vector<TWSDKLevelPlanModelPtr>& levels)>;
    using ImageCallback = std::function<void(gfx::ImagePtr image)>;
    using RouteStepsCallback =
        std::function<void(const std::vector<TWSDKNavigationRouteStepPtr>& routeSteps)>;

    class ClassMethods : public rt::Class {
      public:
        virtual std::shared_ptr<TarnwickSDKController> sharedInstance() const = 0;
    };

    // The published class, or null while the platform is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }
    // The shared controller, or null while the platform is absent.
    static std::shared_ptr<TarnwickSDKController> sharedInstance() {
        auto cls = publishedClass();
        return cls ? cls->sharedInstance() : nullptr;
    }

    virtual ~TarnwickSDKController() = default;

    // Greater than 0 while a venue is loaded.
    virtual int64_t currentRootScopeId() const = 0;
    // The levels of the current venue in the store's order.
    virtual void availableIndoorLevelsForNavigation(LevelsCallback callback) = 0;
    // The platform's last indoor position (altitude = level number), or null.
    virtual cl::LocationPtr lastCalculatedIndoorLocation() const = 0;
    // The picture at a path relative to the venue's server folder, its largest side at
    // most `maximumDimensionInPixel` (0 or less: full size); null when it cannot be had.
    virtual void requestImageAtRelativeServerRestPath(const std::string& relativePath,
                                                      int64_t maximumDimensionInPixel,
                                                      ImageCallback success) = 0;
    // A picture the platform already holds (type 0: pictures), or null.
    virtual gfx::ImagePtr synchronouslyRequestImageAtRelativeServerRestPath(
        const std::string& relativePath, int64_t type, int64_t maximumDimensionInPixel) = 0;
    // Route steps between two positions (empty when there is no route).
    virtual void calculateNavigationRouteStepsFromStartLevel(
        int64_t startLevel, cl::LocationCoordinate2D startCoordinate, int64_t targetLevel,
        cl::LocationCoordinate2D targetCoordinate, RouteStepsCallback completion) = 0;
};

using TarnwickSDKControllerPtr = std::shared_ptr<TarnwickSDKController>;
