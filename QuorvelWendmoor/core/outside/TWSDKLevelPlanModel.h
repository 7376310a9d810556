#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/Class.h"
#include "Platform/rt/ClassRegistry.h"

// A level plan as the outside platform hands it out: corners, rotation, the relative
// paths of its picture and tile file, and requests for the picture and the local tile
// file. Callbacks run inside the request or later, on a thread of the platform's
// choosing.
class TWSDKLevelPlanModel {
  public:
    static constexpr char kClassName[] = "TWSDKLevelPlanModel";

    using ImageCallback = std::function<void(gfx::ImagePtr image)>;
    // The full path of a local MBTiles file, or nullopt when the platform has none.
    using TilesFileCallback = std::function<void(const std::optional<std::string>& path)>;

    class ClassMethods : public rt::Class {
      public:
        virtual std::shared_ptr<TWSDKLevelPlanModel> initWithLevelNumber(
            int64_t levelNumber, const std::string& levelName,
            cl::LocationCoordinate2D southWestCorner, cl::LocationCoordinate2D northEastCorner,
            double rotationOfLevelPlanImageInDegrees, const std::string& relativeImageUrl,
            const std::string& relativeTilesUrl) = 0;
    };

    // The published class, or null while the platform is absent.
    static std::shared_ptr<ClassMethods> publishedClass() {
        return rt::ClassRegistry::lookupAs<ClassMethods>(kClassName);
    }

    virtual ~TWSDKLevelPlanModel() = default;

    virtual int64_t levelNumber() const = 0;
    virtual std::string levelName() const = 0;
    virtual cl::LocationCoordinate2D southWestCorner() const = 0;
    virtual cl::LocationCoordinate2D northEastCorner() const = 0;
    virtual double rotationOfLevelPlanImageInDegrees() const = 0;
    virtual std::string relativeImageUrl() const = 0;
    virtual std::string relativeTilesUrl() const = 0;

    // Optional: the tile URL template with "%zoom%", "%x%" and "%y%" (y counted from
    // the south). nullopt when the model does not answer or has no template.
    virtual bool respondsToLevelPlanTilesUrlPattern() const { return false; }
    virtual std::optional<std::string> levelPlanTilesUrlPattern() const { return std::nullopt; }

    // The plan picture with its largest side at most `maximumDimensionInPixel`
    // (0 or less: full size), or null when it cannot be had.
    virtual void requestLevelPlanImageWithMaximumDimensionInPixel(int64_t maximumDimensionInPixel,
                                                                  ImageCallback success) = 0;
    virtual void requestLevelPlanTilesFileWithCompletionBlock(TilesFileCallback completion) = 0;
};

using TWSDKLevelPlanModelPtr = std::shared_ptr<TWSDKLevelPlanModel>;
