/*
 * Publishes TWSDKLevelPlanModel through the class registry and implements it over fixed values
 * plus a weak link to the controller. The initialiser binds every new model to
 * Controller::shared(). Each request resolves the controller and its current venue when made,
 * records the request with the controller, and hands a closure to deliver() under the behaviour's
 * delivery mode for that callback. The closure answers from the venue captured at request time, so
 * a venue change afterwards does not alter the answer.
 */
#include "Outside/TarnwickSDK/LevelPlanModel.h"

#include <utility>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/Venue.h"
#include "Platform/rt/ClassRegistry.h"

namespace tarnwick {
namespace {

// The published class "TWSDKLevelPlanModel": its initialiser.
class LevelPlanModelClass final : public TWSDKLevelPlanModel::ClassMethods {
  public:
    std::string className() const override { return TWSDKLevelPlanModel::kClassName; }
    std::shared_ptr<TWSDKLevelPlanModel> initWithLevelNumber(
        int64_t levelNumber, const std::string& levelName, cl::LocationCoordinate2D southWest,
        cl::LocationCoordinate2D northEast, double rotation, const std::string& relativeImageUrl,
        const std::string& relativeTilesUrl) override {
        return std::make_shared<LevelPlanModel>(
            LevelPlanModel::Values{levelNumber, levelName, southWest, northEast, rotation,
                                   relativeImageUrl, relativeTilesUrl},
            Controller::shared());
    }
};

// A namespace-scope object, so the class is registered when this file's statics are initialised.
const rt::ClassRegistrar registrar{TWSDKLevelPlanModel::kClassName,
                                   std::make_shared<LevelPlanModelClass>()};

}  // namespace

// The controller is held weakly so a model kept by a caller does not keep the controller alive;
// members lock it before use.
LevelPlanModel::LevelPlanModel(Values values, std::weak_ptr<Controller> controller)
    : values_(std::move(values)), controller_(std::move(controller)) {}

bool LevelPlanModel::respondsToLevelPlanTilesUrlPattern() const {
    // With the controller gone the optional member counts as absent.
    auto controller = controller_.lock();
    return controller &&
           controller->behaviour().isEnabled(OptionalMember::LevelPlanTilesUrlPattern);
}

std::optional<std::string> LevelPlanModel::levelPlanTilesUrlPattern() const {
    if (!respondsToLevelPlanTilesUrlPattern()) {
        return std::nullopt;
    }
    auto venue = controller_.lock()->venue();
    // With no venue loaded there is no template, even though the member is enabled.
    if (!venue) {
        return std::nullopt;
    }
    return venue->tilesUrlPattern(values_.relativeTilesUrl, values_.relativeImageUrl);
}

void LevelPlanModel::requestLevelPlanImageWithMaximumDimensionInPixel(
    int64_t maximumDimensionInPixel, ImageCallback success) {
    auto controller = controller_.lock();
    // A request without a callback, or after the controller is gone, is neither recorded nor
    // answered.
    if (!controller || !success) {
        return;
    }
    // Recorded before delivery, with the picture's relative path and the requested size; the tiles
    // request records 0 as its size.
    controller->recordRequest({"requestLevelPlanImageWithMaximumDimensionInPixel",
                               values_.relativeImageUrl, maximumDimensionInPixel});
    auto venue = controller->venue();
    deliver(
        controller->behaviour().deliveryMode(Callback::LevelPlanImage),
        [controller, venue, path = values_.relativeImageUrl, maximumDimensionInPixel,
         success = std::move(success)] {
            // With no venue loaded at request time the callback still runs, with a null image.
            success(venue ? controller->loadImage(*venue, path, maximumDimensionInPixel) : nullptr);
        });
}

void LevelPlanModel::requestLevelPlanTilesFileWithCompletionBlock(TilesFileCallback completion) {
    auto controller = controller_.lock();
    if (!controller || !completion) {
        return;
    }
    controller->recordRequest(
        {"requestLevelPlanTilesFileWithCompletionBlock", values_.relativeTilesUrl, 0});
    auto venue = controller->venue();
    deliver(controller->behaviour().deliveryMode(Callback::LevelPlanTilesFile),
            [venue, path = values_.relativeTilesUrl, completion = std::move(completion)] {
                std::optional<std::string> file;
                if (venue) {
                    // Only a file that exists under the venue's folder is reported; otherwise the
                    // completion gets an empty optional.
                    if (auto resolved = venue->folder().resolveExistingFile(path)) {
                        file = resolved->string();
                    }
                }
                completion(file);
            });
}

}  // namespace tarnwick
