/*
 * Checks the level plan change models on their own, without any map view. It covers a new model's
 * neutral values, how the boolean fit flag maps onto the fitting behaviour, when content setters
 * ask a handler to refresh, and that the tile file model's own tile lookup yields nothing. A
 * counting handler stands in for a real one, so refreshes can be checked as exact counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanAbstractHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"

namespace {

// A handler that only counts refresh requests.
class CountingHandler : public QVLIndoorMapCoreLevelPlanAbstractHandler {
  public:
    // Each refresh request from a shown model adds one here, so the tests can expect exact totals
    // such as 1, 3 and 4.
    void updateLevelplanImage() override { ++refreshes; }
    // Shows without a view: keeps the model and becomes its handler.
    void show(const QVLWendmoorLevelPlanChangeModelPtr& model) {
        performSharedLevelPlanSetUp(model);
    }
    int refreshes = 0;
};

TEST(QVLLevelPlanChangeModelTest, NewModelHasNeutralParameters) {
    auto model = QVLWendmoorLevelPlanChangeModel::create();
    EXPECT_EQ(model->levelNumber(), 0);
    EXPECT_EQ(model->northEastLevelPlanCoordinate(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(model->southWestLevelPlanCoordinate(), (cl::LocationCoordinate2D{0, 0}));
    EXPECT_EQ(model->levelPlanFittingBehaviour(), QVLLevelPlanFittingBehaviourKeepCamera);
    EXPECT_FALSE(cl::LocationCoordinate2DIsValid(model->initialMapViewCameraTargetCoordinate()));
    EXPECT_EQ(model->initialMapViewZoom(), -1.0f);
    EXPECT_EQ(model->scrollingStateAfterLevelChange(), -1);
    EXPECT_FALSE(model->handler());
}

TEST(QVLLevelPlanChangeModelTest, FitToBoundsIsTheFitBoundsBehaviour) {
    struct Case {
        int64_t behaviour;
        bool reads;
        bool written;
        int64_t afterWrite;
    };
    // Reading is true only for FitBounds. Writing replaces any behaviour with FitBounds for true
    // and KeepCamera for false, so the last two rows show that FitIfNoCamera does not survive a
    // write of either value.
    const Case cases[] = {
        {QVLLevelPlanFittingBehaviourKeepCamera, false, true,
         QVLLevelPlanFittingBehaviourFitBounds},
        {QVLLevelPlanFittingBehaviourFitBounds, true, false,
         QVLLevelPlanFittingBehaviourKeepCamera},
        {QVLLevelPlanFittingBehaviourFitIfNoCamera, false, false,
         QVLLevelPlanFittingBehaviourKeepCamera},
        {QVLLevelPlanFittingBehaviourFitIfNoCamera, false, true,
         QVLLevelPlanFittingBehaviourFitBounds},
    };
    for (const auto& c : cases) {
        auto model = QVLWendmoorLevelPlanChangeModel::create();
        model->setLevelPlanFittingBehaviour(c.behaviour);
        // The behaviour is streamed into the failure message so a failing row can be told apart
        // from the others.
        EXPECT_EQ(model->fitToLevelPlanBounds(), c.reads) << c.behaviour;
        model->setFitToLevelPlanBounds(c.written);
        EXPECT_EQ(model->levelPlanFittingBehaviour(), c.afterWrite) << c.behaviour;
    }
}

TEST(QVLLevelPlanChangeModelTest, ContentSettersRefreshOnlyWhileTheirHandlerShowsThem) {
    BackendChoiceGuard backend;
    auto handler = std::make_shared<CountingHandler>();
    auto image = QVLWendmoorLevelPlanChangeImageModel::create();
    auto url = QVLWendmoorLevelPlanChangeTilesUrlModel::create();
    auto file = QVLWendmoorLevelPlanChangeTilesFileModel::create();

    // Not shown: the setters only store.
    image->setLevelPlanImage(gfx::Image::filled(2, 2, {255, 0, 0, 255}));
    url->setAbsoluteTileBaseUrl("http://tiles.invalid/%zoom%/%x%/%y%.png");
    file->setAbsoluteMbTilesFilePath("/nonexistent/plan.mbtiles");
    EXPECT_EQ(handler->refreshes, 0);
    EXPECT_TRUE(image->levelPlanImage());
    EXPECT_EQ(file->absoluteMbTilesFilePath(),
              std::optional<std::string>("/nonexistent/plan.mbtiles"));

    // From here the handler shows the image model, so clearing the image refreshes once and the
    // count goes from 0 to 1, while the rotation setter adds nothing.
    handler->show(image);
    image->setLevelPlanImage(nullptr);
    image->setLevelPlanRotation(30.0);  // read on the next show only
    EXPECT_EQ(handler->refreshes, 1);

    // Showing the URL model moves the same handler over to it, and both of its setters refresh,
    // taking the count from 1 to 3.
    handler->show(url);
    url->setAbsoluteTileBaseUrl(std::nullopt);
    url->setTileUrlConstructor({});
    EXPECT_EQ(handler->refreshes, 3);

    handler->show(file);
    file->setAbsoluteMbTilesFilePath(std::nullopt);
    EXPECT_EQ(handler->refreshes, 4);

    // A model its handler no longer shows: a late change refreshes nothing.
    image->setLevelPlanImage(gfx::Image::filled(2, 2, {255, 0, 0, 255}));
    // The image model was shown earlier, but the handler now shows the file model, so the image
    // setter above leaves the count at 4. A model refreshes only the handler that currently shows
    // it, not every handler that ever showed it.
    EXPECT_EQ(handler->refreshes, 4);
}

TEST(QVLLevelPlanChangeModelTest, TileFileModelOfTheEngineServesNoTilesItself) {
    BackendChoiceGuard backend;
    auto file = QVLWendmoorLevelPlanChangeTilesFileModel::create();
    // The model holds its layer even before any view shows it, yet asking the model itself for
    // tile 0/0/0 returns nothing.
    ASSERT_TRUE(file->tilesFileLayer());
    EXPECT_FALSE(file->tileForX(0, 0, 0));
}

}  // namespace
