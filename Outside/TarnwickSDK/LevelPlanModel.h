#pragma once

#include <memory>
#include <string>

#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

namespace tarnwick {

class Controller;

// The platform's level-plan model. Its picture and tile file are looked up in the venue
// that is loaded when a request is made; its tile URL template is that of the loaded
// venue's level with the same tile file, so models that a caller builds with the
// initialiser answer like the ones the platform hands out.
class LevelPlanModel final : public TWSDKLevelPlanModel {
  public:
    struct Values {
        int64_t levelNumber = 0;
        std::string levelName;
        cl::LocationCoordinate2D southWestCorner;
        cl::LocationCoordinate2D northEastCorner;
        double rotationInDegrees = 0;
        std::string relativeImageUrl;
        std::string relativeTilesUrl;
    };

    LevelPlanModel(Values values, std::weak_ptr<Controller> controller);

    int64_t levelNumber() const override { return values_.levelNumber; }
    std::string levelName() const override { return values_.levelName; }
    cl::LocationCoordinate2D southWestCorner() const override { return values_.southWestCorner; }
    cl::LocationCoordinate2D northEastCorner() const override { return values_.northEastCorner; }
    double rotationOfLevelPlanImageInDegrees() const override { return values_.rotationInDegrees; }
    std::string relativeImageUrl() const override { return values_.relativeImageUrl; }
    std::string relativeTilesUrl() const override { return values_.relativeTilesUrl; }

    bool respondsToLevelPlanTilesUrlPattern() const override;
    std::optional<std::string> levelPlanTilesUrlPattern() const override;

    void requestLevelPlanImageWithMaximumDimensionInPixel(int64_t maximumDimensionInPixel,
                                                          ImageCallback success) override;
    void requestLevelPlanTilesFileWithCompletionBlock(TilesFileCallback completion) override;

  private:
    Values values_;
    std::weak_ptr<Controller> controller_;
};

}  // namespace tarnwick
