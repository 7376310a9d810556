// The core view's paths that only the Google Maps backend takes: the host's map style on
// every new map adapter, the host's synchronous tile layer behind a tile-file plan, the
// tile-file model serving tiles to it, and the choice of plan form for platform levels.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "Outside/GoogleMapsStandIn/TileLayerBase.h"
#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/SampleBuilding.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/gfx/PngEncoder.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesFileLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSMapStyle.h"
#include "QuorvelWendmoor/adapters/googlemaps/GMSSyncTileLayer.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationView.h"
#include "QuorvelWendmoor/support/BackendChoiceGuard.h"
#include "QuorvelWendmoor/support/BackendSelection.h"
#include "QuorvelWendmoor/support/MBTilesFixture.h"

namespace google_level_plan_test {

// The plan's south-west and north-east corners, shared by every model built here.
constexpr cl::LocationCoordinate2D kSouthWest{47.4, 8.5};
constexpr cl::LocationCoordinate2D kNorthEast{47.4005, 8.5012};

// A 256-pixel square PNG of one colour, used as the tiles in the fixture files.
std::vector<std::uint8_t> pngOfColour(gfx::Rgba8 colour) {
    return gfx::PngEncoder::encode(*gfx::Image::filled(256, 256, colour)).value();
}

// A host delegate with the Google Maps answers a test scripts. The SDK objects travel as
// std::any, as they do from a real host.
class GoogleMapsHost final : public QVLWendmoorDelegate {
  public:
    // The delegate answers the style question only when the test has set an answer; styleRequests
    // shows how often it was asked.
    bool respondsToGoogleMapsMapStyle() const override { return styleAnswer.has_value(); }
    std::any googleMapsMapStyle() override {
        ++styleRequests;
        return *styleAnswer;
    }
    bool respondsToGoogleMapsSyncTileLayerForLevelChangeModel() const override {
        return answersTileLayer;
    }
    // Records each model asked about and returns whatever the test put in tileLayer.
    std::any googleMapsSyncTileLayerForLevelChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model) override {
        tileLayerRequests.push_back(model);
        return tileLayer;
    }

    std::optional<std::any> styleAnswer;  // none: the delegate does not answer
    int styleRequests = 0;
    bool answersTileLayer = false;
    // Returned as is: tests put a real layer, a null pointer or a value of another type here.
    std::any tileLayer;
    std::vector<std::shared_ptr<QVLWendmoorLevelPlanChangeModel>> tileLayerRequests;
};

// A public view on Google Maps over the stand-in (or on the engine where a test says so).
class GoogleMapsLevelPlanTest : public testing::Test {
  protected:
    // Each test starts on the Google Maps backend.
    void SetUp() override { makeView(QVLUsedMapEngineGoogleMaps); }
    // Drops the view and public object first, then runs the main loop for a second so pending work
    // can finish, then resets the shared SDK controller.
    void TearDown() override {
        view.reset();
        wendmoor.reset();
        dispatch::RunLoop::main().runFor(1.0);
        tarnwick::Controller::shared()->reset();
    }

    // Tears the old view down before changing backend: the selection is ended and the helper's
    // implementation class reset, so the new view builds its adapter for the new backend.
    void makeView(std::int64_t backend) {
        view.reset();
        wendmoor.reset();
        selection.reset();
        QVLIndoorMapSDKWrapperHelper::resetImplementationClass();
        selection.emplace(backend);
        wendmoor = QVLWendmoor::create({0, 0, 320, 480});
        // The host is wired as delegate before the view is used, so every later plan change can
        // ask it.
        wendmoor->setQuorvelMapViewDelegate(host);
        view = wendmoor->mapView();
    }

    // Null whenever the current adapter is not the Google Maps one, as on the engine backend.
    std::shared_ptr<QVLGoogleMapsMapWrapper> googleMapsAdapter() const {
        return std::dynamic_pointer_cast<QVLGoogleMapsMapWrapper>(view->mapViewWrapper());
    }

    // A tile-file model over `path`, on the plan's corners.
    static std::shared_ptr<QVLWendmoorLevelPlanChangeTilesFileModel> tileFileModel(
        const std::optional<std::string>& path) {
        auto model = QVLWendmoorLevelPlanChangeTilesFileModel::create();
        model->setSouthWestLevelPlanCoordinate(kSouthWest);
        model->setNorthEastLevelPlanCoordinate(kNorthEast);
        model->setLevelPlanFittingBehaviour(QVLLevelPlanFittingBehaviourFitBounds);
        // The path may be empty, which gives a model with no file.
        model->setAbsoluteMbTilesFilePath(path);
        return model;
    }

    // The host's synchronous layer, serving `model`'s tiles the way a host does.
    static GMSSyncTileLayerPtr syncLayerFor(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeTilesFileModel>& model) {
        // Looks up the published sync-layer class; the test fails if it is absent.
        const auto sdk = GMSSyncTileLayer::publishedClass();
        EXPECT_TRUE(sdk);
        // A weak capture: the layer does not keep the model alive, and once the model is gone it
        // serves no tiles.
        std::weak_ptr<QVLWendmoorLevelPlanChangeTilesFileModel> weakModel = model;
        return sdk->syncTileLayerWithTileProvider(
            [weakModel](std::uint64_t x, std::uint64_t y, std::uint64_t zoom) -> gfx::ImagePtr {
                const auto shown = weakModel.lock();
                return shown ? shown->tileForX(x, y, zoom) : nullptr;
            });
    }

    // An 8-pixel picture plan on the same corners, used whenever a test just needs a plan shown.
    static std::shared_ptr<QVLWendmoorLevelPlanChangeImageModel> imageModel() {
        auto model = QVLWendmoorLevelPlanChangeImageModel::create();
        model->setSouthWestLevelPlanCoordinate(kSouthWest);
        model->setNorthEastLevelPlanCoordinate(kNorthEast);
        model->setLevelPlanImage(gfx::Image::filled(8, 8, {200, 180, 120, 255}));
        return model;
    }

    // Members are built in declaration order and destroyed in reverse, so the backend guard
    // outlives the selection, host and view.
    BackendChoiceGuard backend;
    // Optional, so makeView can end one selection before starting the next.
    std::optional<coretest::ScopedBackendSelection> selection;
    std::shared_ptr<GoogleMapsHost> host = std::make_shared<GoogleMapsHost>();
    std::shared_ptr<QVLWendmoor> wendmoor;
    std::shared_ptr<QVLIndoorMapNavigationView> view;
};

// --- the host's map style ----------------------------------------------------------------------

TEST_F(GoogleMapsLevelPlanTest, EveryNewMapAdapterTakesTheHostsMapStyle) {
    const auto style = GMSMapStyle::styleWithJSONString(R"([{"stylers":[{"saturation":-80}]}])");
    host->styleAnswer = std::any(style);
    // Setting a plan creates a map adapter, which takes the host's style.
    wendmoor->setLevelPlanWithLevelPlanChangeModel(imageModel(), nullptr);
    const auto first = googleMapsAdapter();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->googleMapsMapView()->mapStyle(), style);

    // The next plan brings the next adapter, which asks the host again.
    const auto second = GMSMapStyle::styleWithJSONString("[]");
    host->styleAnswer = std::any(second);
    wendmoor->setLevelPlanWithLevelPlanChangeModel(imageModel(), nullptr);
    // A second plan brings a new adapter.
    ASSERT_NE(googleMapsAdapter(), first);
    EXPECT_EQ(googleMapsAdapter()->googleMapsMapView()->mapStyle(), second);
    // Asked once per adapter.
    EXPECT_EQ(host->styleRequests, 2);
}

TEST_F(GoogleMapsLevelPlanTest, AnswersThatAreNoStyleLeaveTheSdksOwnLook) {
    struct Case {
        const char* name;
        std::optional<std::any> answer;
        int requests;
    };
    // With no answer the call is skipped; an empty any, a null style pointer and an any holding an
    // int are each asked once, but none sets a style.
    const Case cases[] = {
        {"no answer", std::nullopt, 0},
        {"empty", std::any(), 1},
        {"null style", std::any(GMSMapStylePtr{}), 1},
        {"no style at all", std::any(42), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->styleAnswer = c.answer;
        host->styleRequests = 0;
        wendmoor->setLevelPlanWithLevelPlanChangeModel(imageModel(), nullptr);
        ASSERT_TRUE(googleMapsAdapter());
        EXPECT_EQ(googleMapsAdapter()->googleMapsMapView()->mapStyle(), nullptr);
        EXPECT_EQ(host->styleRequests, c.requests);
    }
}

TEST_F(GoogleMapsLevelPlanTest, TheEngineNeverAsksForAMapStyle) {
    // On the engine backend there is no Google Maps adapter, and the style question is never
    // asked.
    makeView(QVLUsedMapEngineQuorvelMapEngine);
    host->styleAnswer = std::any(GMSMapStyle::styleWithJSONString("[]"));
    wendmoor->setLevelPlanWithLevelPlanChangeModel(imageModel(), nullptr);
    EXPECT_FALSE(googleMapsAdapter());
    EXPECT_EQ(host->styleRequests, 0);
}

// --- tile-file plans ---------------------------------------------------------------------------

TEST_F(GoogleMapsLevelPlanTest, ATileFilePlanDrawsThroughTheHostsSyncLayerAndCleansUp) {
    MBTilesFixture files;
    // A fixture file with one tile at zoom 18, column 5, row 7.
    const auto path =
        files.createMBTiles("plan.mbtiles", {{18, 5, 7, pngOfColour({10, 120, 200, 255})}});
    const auto model = tileFileModel(path);
    const auto hostLayer = syncLayerFor(model);
    host->answersTileLayer = true;
    host->tileLayer = std::any(hostLayer);
    // Fade-in is switched on so the test can show the core turns it off.
    hostLayer->setFadeIn(true);

    bool completed = false;
    wendmoor->setLevelPlanWithLevelPlanChangeModel(model, [&] { completed = true; });
    // The completion has run by the time the call returns.
    EXPECT_TRUE(completed);
    ASSERT_EQ(host->tileLayerRequests.size(), 1u);
    EXPECT_EQ(host->tileLayerRequests[0], model);
    const auto adapterLayer =
        std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(model->tilesFileLayer());
    ASSERT_TRUE(adapterLayer);
    EXPECT_EQ(adapterLayer->tilesFileLayer(), hostLayer);
    // The host's layer ends up on this adapter's map at the ground-overlay z-index, with fade-in
    // off.
    EXPECT_FALSE(hostLayer->fadeIn());
    EXPECT_EQ(hostLayer->map(), googleMapsAdapter()->googleMapsMapView());
    EXPECT_EQ(hostLayer->zIndex(), kQVLWendmoorZIndexGroundOverlay);

    // The host's layer gets its tiles from the file through the model (rows of the file
    // count from the south: row 7 of zoom 18 is XYZ row 2^18 - 1 - 7).
    const auto served = hostLayer->tileForX(5, (1u << 18) - 1 - 7, 18);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->pixelWidth(), 256);
    // Column 6 has no tile, so nothing is served.
    EXPECT_FALSE(hostLayer->tileForX(6, 0, 18));

    // Another kind of plan cleans the tile-file plan up: the host's layer leaves the map
    // and the adapter lets go of it.
    wendmoor->setLevelPlanWithLevelPlanChangeModel(imageModel(), nullptr);
    EXPECT_EQ(hostLayer->map(), nullptr);
    EXPECT_EQ(adapterLayer->tilesFileLayer(), nullptr);
}

TEST_F(GoogleMapsLevelPlanTest, ANewTileFilePathClearsTheTilesItsLayerHolds) {
    MBTilesFixture files;
    const auto path =
        files.createMBTiles("plan.mbtiles", {{18, 5, 7, pngOfColour({10, 120, 200, 255})}});
    const auto model = tileFileModel(path);
    const auto hostLayer = syncLayerFor(model);
    // The model's layer on the map by hand: no handler shows the model, so only the path
    // setter can clear the tiles.
    const auto adapterLayer =
        std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(model->tilesFileLayer());
    ASSERT_TRUE(adapterLayer);
    // Attaches the host layer and the map by hand, bypassing any plan handler.
    adapterLayer->setTilesFileLayer(hostLayer);
    adapterLayer->setMapView(view->mapViewWrapper());
    const auto mapView = googleMapsAdapter()->googleMapsMapView();
    // The view is put in a window and rendered so the map asks the layer for tiles.
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(wendmoor);
    // Points the camera at the south-west corner at zoom 18, over the file's tile.
    view->mapViewWrapper()->setCamera(
        QVLIndoorMapSDKWrapperHelper::cameraWithTarget(kSouthWest, 18.0));
    const auto* layer = dynamic_cast<googlemaps::TileLayerBase<GMSSyncTileLayer>*>(hostLayer.get());
    ASSERT_TRUE(layer);
    window->snapshotImage(1);
    // Runs the loop until the layer knows at least one tile.
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return layer->knownTileCount() > 0; }));
    // No handler shows the model, so any clearing below comes from the path setter.
    EXPECT_FALSE(model->handler());

    const std::string other = files.createMBTiles("other.mbtiles", {});
    // Switching to a different, empty file clears the known tiles at once.
    model->setAbsoluteMbTilesFilePath(other);
    EXPECT_EQ(layer->knownTileCount(), 0u);
    EXPECT_EQ(model->absoluteMbTilesFilePath(), std::optional(other));
    // Detaches the view from the temporary window before the window goes away.
    wendmoor->removeFromSuperview();
}

TEST_F(GoogleMapsLevelPlanTest, WithoutTheHostsLayerATileFilePlanShowsNothingAndCompletes) {
    struct Case {
        const char* name;
        bool answers;
        std::any layer;
    };
    // A host that does not answer, one that answers null, and one that answers a value that is not
    // a layer.
    const Case cases[] = {
        {"no answer", false, std::any()},
        {"null", true, std::any(GMSSyncTileLayerPtr{})},
        {"no layer at all", true, std::any(std::string("tiles"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->answersTileLayer = c.answers;
        host->tileLayer = c.layer;
        host->tileLayerRequests.clear();
        // No file path, so there is nothing to draw either way.
        const auto model = tileFileModel(std::nullopt);
        bool completed = false;
        wendmoor->setLevelPlanWithLevelPlanChangeModel(model, [&] { completed = true; });
        // The plan still completes.
        EXPECT_TRUE(completed);
        EXPECT_EQ(host->tileLayerRequests.size(), c.answers ? 1u : 0u);
        const auto adapterLayer =
            std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(model->tilesFileLayer());
        ASSERT_TRUE(adapterLayer);
        // No host layer ends up wrapped.
        EXPECT_EQ(adapterLayer->tilesFileLayer(), nullptr);
        // The model is still the plan that is shown.
        EXPECT_EQ(view->currentLevelPlanHandler()->levelPlanChangeModel(), model);
    }
}

TEST_F(GoogleMapsLevelPlanTest, OnlyAGoogleMapsTileFileModelServesTiles) {
    MBTilesFixture files;
    const auto path =
        files.createMBTiles("plan.mbtiles", {{17, 3, 4, pngOfColour({1, 2, 3, 255})}});
    // (1 << 17) - 1 - 4 = 131067, the XYZ row for file row 4 at zoom 17.
    const std::uint64_t row = (1u << 17) - 1 - 4;
    EXPECT_TRUE(tileFileModel(path)->tileForX(3, row, 17));
    // A model with no path serves nothing.
    EXPECT_FALSE(tileFileModel(std::nullopt)->tileForX(3, row, 17));

    // On the engine backend the same file-backed model serves no tile.
    makeView(QVLUsedMapEngineQuorvelMapEngine);
    EXPECT_FALSE(tileFileModel(path)->tileForX(3, row, 17));
}

// --- plan forms of platform levels --------------------------------------------------------------

class GoogleMapsLevelFormTest : public GoogleMapsLevelPlanTest {
  protected:
    // Loads the sample building with immediate delivery before the base SetUp makes the view, so
    // the levels exist when the view loads them.
    void SetUp() override {
        const auto controller = tarnwick::Controller::shared();
        controller->reset();
        controller->behaviour().setDeliveryModeForAll(tarnwick::DeliveryMode::Immediate);
        const auto loaded = controller->loadVenueFile(tarnwick::sampleBuildingVenueFile());
        // Stops the test and prints the load error.
        ASSERT_TRUE(loaded) << loaded.error;
        GoogleMapsLevelPlanTest::SetUp();
    }

    // The model of the handler currently shown, or null.
    QVLWendmoorLevelPlanChangeModelPtr shownModel() const {
        const auto handler = view->currentLevelPlanHandler();
        return handler ? handler->levelPlanChangeModel() : nullptr;
    }
};

TEST_F(GoogleMapsLevelFormTest, TheFormFollowsTheFormatAndTheHostsTileLayer) {
    enum class Form { Picture, File, Url };
    struct Case {
        std::int64_t format;
        bool hostServesTileLayer;
        Form form;
    };
    // Automatic always gives URL tiles. Tiles-file gives a file plan only when the host answers
    // with a tile layer, and falls back to URL tiles otherwise. Image always gives a picture.
    const Case cases[] = {
        {QVLLevelplanFormatAutomatic, false, Form::Url},
        {QVLLevelplanFormatAutomatic, true, Form::Url},
        {QVLLevelplanFormatTilesFile, false, Form::Url},
        {QVLLevelplanFormatTilesFile, true, Form::File},
        {QVLLevelplanFormatImage, false, Form::Picture},
        {QVLLevelplanFormatImage, true, Form::Picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "format " << c.format << " host layer " << c.hostServesTileLayer);
        wendmoor->setPreferredLevelplanFormat(c.format);
        host->answersTileLayer = c.hostServesTileLayer;
        // Reloading level 2 for each case applies the current format and host answer.
        ASSERT_TRUE(view->loadLevelWithLevelNumber(2, QVLLevelPlanFittingBehaviourFitBounds, {}));
        ASSERT_TRUE(googleMapsAdapter());
        const auto model = shownModel();
        switch (c.form) {
            case Form::Picture:
                EXPECT_TRUE(std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeImageModel>(model));
                break;
            case Form::File: {
                const auto file =
                    std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesFileModel>(model);
                ASSERT_TRUE(file);
                EXPECT_TRUE(std::dynamic_pointer_cast<QVLGoogleMapsTilesFileLayerWrapper>(
                    file->tilesFileLayer()));
                // The file plan has a path set.
                EXPECT_TRUE(file->absoluteMbTilesFilePath());
                break;
            }
            case Form::Url:
                EXPECT_TRUE(
                    std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesUrlModel>(model));
                break;
        }
    }
}

TEST_F(GoogleMapsLevelFormTest, UrlTilesAskForRowsCountedFromTheSouth) {
    // Level 0 with the default format comes as URL tiles.
    ASSERT_TRUE(view->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds, {}));
    const auto model =
        std::dynamic_pointer_cast<QVLWendmoorLevelPlanChangeTilesUrlModel>(shownModel());
    ASSERT_TRUE(model);
    const auto handler = std::dynamic_pointer_cast<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>(
        view->currentLevelPlanHandler());
    ASSERT_TRUE(handler);
    const auto layer =
        std::dynamic_pointer_cast<QVLGoogleMapsTilesUrlLayerWrapper>(handler->tileUrlLayer());
    ASSERT_TRUE(layer);
    // The URL layer's overlay is on this adapter's map.
    EXPECT_EQ(layer->overlay()->map(), googleMapsAdapter()->googleMapsMapView());
    // Row 0 of zoom 1 is the southern row 1 of the platform's tiles; the constructor leaves
    // the rest of the pattern as it is.
    const auto url = model->tileUrlConstructor()(1, 0, 1);
    ASSERT_TRUE(url);
    const auto& text = url->absoluteString();
    // The URL is a local file URL.
    EXPECT_EQ(text.rfind("file://", 0), 0u) << text;
    // The path holds /1/1/1.png, all three parts being 1 once row 0 is flipped to row 2^1 - 1 - 0
    // = 1.
    EXPECT_NE(text.find("/1/1/1.png"), std::string::npos) << text;
}

}  // namespace google_level_plan_test
