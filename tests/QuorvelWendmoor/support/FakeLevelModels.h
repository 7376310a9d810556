/*
 * LevelPlanModel answers only its level number and a name built from it; corners, rotation and
 * URLs are empty or zero, and its request methods do nothing. LevelPlanModelClass is published
 * under the level-plan model's class name and builds such a model from the level number alone.
 * GenericModel answers its given type, its level and a UID built from the level. GenericModelClass
 * supplies the fixed type strings that are compared against modelType.
 */
#pragma once

// Stand-ins for the outside platform's level-plan model and level object, and for the
// published classes by which the view library tests that the platform is present.

#include <cstdint>
#include <memory>
#include <string>

#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

namespace fake {

class LevelPlanModel final : public TWSDKLevelPlanModel {
  public:
    explicit LevelPlanModel(int64_t level) : level_(level) {}
    int64_t levelNumber() const override { return level_; }
    // For level 3 the name is "Level 3"; negative levels give "Level -1".
    std::string levelName() const override { return "Level " + std::to_string(level_); }
    cl::LocationCoordinate2D southWestCorner() const override { return {}; }
    cl::LocationCoordinate2D northEastCorner() const override { return {}; }
    double rotationOfLevelPlanImageInDegrees() const override { return 0; }
    std::string relativeImageUrl() const override { return {}; }
    std::string relativeTilesUrl() const override { return {}; }
    // Neither request ever calls its callback, so code that waits for a plan image or tile file
    // gets no answer.
    void requestLevelPlanImageWithMaximumDimensionInPixel(int64_t, ImageCallback) override {}
    void requestLevelPlanTilesFileWithCompletionBlock(TilesFileCallback) override {}

  private:
    int64_t level_;
};

// Published as "TWSDKLevelPlanModel": only its presence is asked for.
class LevelPlanModelClass final : public TWSDKLevelPlanModel::ClassMethods {
  public:
    std::string className() const override { return TWSDKLevelPlanModel::kClassName; }
    // Every argument except the level number is dropped.
    std::shared_ptr<TWSDKLevelPlanModel> initWithLevelNumber(int64_t level, const std::string&,
                                                             cl::LocationCoordinate2D,
                                                             cl::LocationCoordinate2D, double,
                                                             const std::string&,
                                                             const std::string&) override {
        return std::make_shared<LevelPlanModel>(level);
    }
};

class GenericModel final : public TWGenericModelSQLite {
  public:
    GenericModel(std::string type, int64_t level) : type_(std::move(type)), level_(level) {}
    std::string modelType() const override { return type_; }
    // The UID depends only on the level, so two models on level 2, of any type, both answer
    // "uid-2".
    std::string modelUID() const override { return "uid-" + std::to_string(level_); }
    int64_t levelNumber() const override { return level_; }

  private:
    std::string type_;
    int64_t level_;
};

class GenericModelClass final : public TWGenericModelSQLite::ClassMethods {
  public:
    std::string className() const override { return TWGenericModelSQLite::kClassName; }
    // A GenericModel made with one of these strings, such as "level", matches the corresponding
    // type.
    std::string modelTypeLevel() const override { return "level"; }
    std::string modelTypeVenueLocation() const override { return "venueLocation"; }
    std::string modelTypeNavigationPoint() const override { return "navigationPoint"; }
    std::string modelTypeLevelPlan() const override { return "levelPlan"; }
    std::string modelTypeVenue() const override { return "venue"; }
    std::string modelTypeVenueCategory() const override { return "venueCategory"; }
};

}  // namespace fake
