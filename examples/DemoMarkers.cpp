#include "DemoMarkers.h"

#include "DemoClock.h"
#include "DemoFrames.h"
#include "DemoFraming.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "Outside/TarnwickSDK/Controller.h"
#include "Outside/TarnwickSDK/LocalFrame.h"
#include "Platform/dispatch/RunLoop.h"
#include "Platform/ui/Window.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerInfoBottomViewType.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkerPinWithTextWrapper.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTarnwickVenueModelMarker.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapTextMarkerAppearance.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoor.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapperHelper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"

namespace {

// Serves the venue markers of the level asked for (the builders group them by level).
class VenueMarkerSource : public QVLIndoorMapsMapMarkerDataSource {
  public:
    explicit VenueMarkerSource(QVLIndoorMapMarkerGroups byLevel) : byLevel_(std::move(byLevel)) {}
    QVLIndoorMapMarkerGroups mapMarkerWrappersForLevel(std::int64_t level) override {
        for (const auto& group : byLevel_) {
            if (group.first == std::to_string(level)) {
                return {{"venues", group.second}};
            }
        }
        return {};
    }
    const QVLIndoorMapMarkerGroups& byLevel() const { return byLevel_; }

  private:
    QVLIndoorMapMarkerGroups byLevel_;
};

void zoomTo(QVLWendmoor& wendmoor, double zoom) {
    const auto map = wendmoor.mapViewWrapper();
    const auto camera = map ? map->camera() : nullptr;
    if (camera) {
        map->setCamera(QVLIndoorMapSDKWrapperHelper::cameraWithTarget(camera->target(), zoom));
    }
    DemoClock::run(0.3);
}

// A public view filling `window` that shows the ground floor, fitted, with the venue
// markers of `source`.
std::shared_ptr<QVLWendmoor> showGroundFloorWithMarkers(
    ui::Window& window, const std::shared_ptr<VenueMarkerSource>& source) {
    auto wendmoor = QVLWendmoor::create(window.bounds());
    window.addSubview(wendmoor);
    wendmoor->setMapMarkerDataSource(source);
    bool done = false;
    wendmoor->loadLevelWithLevelNumber(0, QVLLevelPlanFittingBehaviourFitBounds,
                                       [&] { done = true; });
    DemoClock::runUntil([&] { return done; });
    DemoClock::run(0.1);
    return wendmoor;
}

// The host's own markers beside the venue markers: today's offers, each a little east or
// west of its shop's marker (a shop may have two). Beside the shop's marker at the zoom
// that fits the floor into the view, half a zoom level closer clear of its title.
struct DemoOffer {
    const char* venue;
    const char* text;
    double metresEast;
};
constexpr double kOfferDistance = 5.0;
constexpr DemoOffer kOffers[] = {
    {"Juniper Books", "New", kOfferDistance},
    {"Halden Department Store", "-20%", kOfferDistance - 0.5},
    {"Marlow Shoes", "Sale", -kOfferDistance},
    {"Fennel Market", "2 for 1", kOfferDistance},
    {"Larkspur Toys", "New", -kOfferDistance},
    {"Larkspur Toys", "Sale", kOfferDistance},
};

QVLIndoorMapsMarkerWrapperPtr offerMarker(const QVLIndoorMapsMarkerWrapperPtr& venueMarker,
                                          const DemoOffer& offer,
                                          const QVLIndoorMapTextMarkerAppearancePtr& appearance) {
    constexpr double kMetresPerDegree = 111320.0;
    auto marker = QVLIndoorMapMarkerPinWithTextWrapper::create();
    const auto at = venueMarker->markerPosition();
    const double degreesEast =
        offer.metresEast / (kMetresPerDegree * std::cos(at.latitude * std::numbers::pi / 180));
    marker->setMarkerPosition({at.latitude, at.longitude + degreesEast});
    marker->setMarkerLevelNumber(venueMarker->markerLevelNumber());
    marker->setMarkerText(std::string(offer.text));
    marker->setMarkerAppearance(appearance);
    return marker;
}

// Adds the offers of kOffers to the markers of the shops they belong to.
void addOffers(QVLIndoorMapMarkerGroups& byLevel,
               const QVLIndoorMapTextMarkerAppearancePtr& appearance) {
    for (auto& level : byLevel) {
        std::vector<QVLIndoorMapsMarkerWrapperPtr> offers;
        for (const auto& marker : level.second) {
            const auto* venueMarker =
                dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(marker.get());
            if (!venueMarker || !venueMarker->venueModel()) {
                continue;
            }
            for (const auto& offer : kOffers) {
                if (venueMarker->venueModel()->venueName() == offer.venue) {
                    offers.push_back(offerMarker(marker, offer, appearance));
                }
            }
        }
        level.second.insert(level.second.end(), offers.begin(), offers.end());
    }
}

// The markers cluster where their icons would overlap: with the floor fitted into the
// view, each offer gathers under its shop's marker, which carries the count badge; half a
// zoom level closer they come apart. The count badges are drawn a size below the
// appearance's text size: 13 points gives readable badges that leave the pin's pictogram in
// sight (the pin text picks its own size).
void showClusters(DemoFrames& frames, const std::vector<TWGenericModelSQLitePtr>& venues) {
    auto markers = QVLWendmoor::venueMarkersForVenues(venues, QVLVenueMarkerModeByVenueType);
    auto largerText = [] {
        auto appearance = QVLIndoorMapTextMarkerAppearance::create();
        appearance->setFontSize(13);
        return appearance;
    };
    for (auto& level : markers) {
        for (auto& marker : level.second) {
            if (marker->respondsToSetMarkerAppearance()) {
                marker->setMarkerAppearance(largerText());
            }
        }
    }
    addOffers(markers, largerText());
    const auto source = std::make_shared<VenueMarkerSource>(std::move(markers));
    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    auto wendmoor = showGroundFloorWithMarkers(*window, source);
    // The floor fitted into the view is about the closest default zoom: allow one closer.
    wendmoor->setMaxZoomLevel(wendmoor->maxZoomLevel() + 1);
    demoFrameLevelPlan(*wendmoor);
    DemoClock::run(0.3);
    const auto camera = wendmoor->mapViewWrapper() ? wendmoor->mapViewWrapper()->camera() : nullptr;
    const double fitted = camera ? camera->zoom() : 19.0;
    frames.write(*window, "markers-2-clustered",
                 "Public view with the host's offers beside the shops: each offer gathers "
                 "under its shop's marker, which carries a count badge");
    zoomTo(*wendmoor, fitted + 0.5);
    frames.write(*window, "markers-3-apart",
                 "Public view, half a zoom level closer: the offers come apart from their "
                 "shops");
    wendmoor->removeFromSuperview();
    DemoClock::run(0.1);
}

}  // namespace

bool showWendmoorMarkers(DemoFrames& frames) {
    auto modelClass = TWGenericModelSQLite::publishedClass();
    if (!modelClass) {
        std::printf("markers: no outside platform\n");
        return false;
    }
    const auto venues = TWSDKModelStore::modelsForType(modelClass->modelTypeVenue(), nullptr,
                                                       kTWSDKModelStoreUseCurrentRootScopeId);
    auto source = std::make_shared<VenueMarkerSource>(
        QVLWendmoor::venueMarkersForVenues(venues, QVLVenueMarkerModeByVenueType));
    std::size_t markerCount = 0;
    for (const auto& group : source->byLevel()) {
        markerCount += group.second.size();
    }
    std::printf("markers: %zu venues, %zu markers\n", venues.size(), markerCount);

    auto window = ui::Window::create({0, 0, kDemoViewWidth, kDemoViewHeight});
    auto wendmoor = showGroundFloorWithMarkers(*window, source);
    frames.write(*window, "markers-1-venues",
                 "Public view: the ground floor's venue markers, each at its room's centre");
    showClusters(frames, venues);

    // The user stands in the corridor; the outside platform's positioning knows it too, so
    // the sheet can ask for the walking distance.
    const auto here = std::make_shared<const cl::Location>(
        tarnwick::LocalFrame({47.4, 8.5}).toCoordinate({20.0, 30.0}), 0.0, 3.0, -1.0, -1.0, -1.0,
        dispatch::RunLoop::main().wallClockNow());
    if (const auto platform = tarnwick::Controller::shared()) {
        platform->setLastCalculatedIndoorLocation(here);
    }
    wendmoor->setMapViewDisplayState(QVLWendmoorDisplayStatePosition);
    wendmoor->publishPositionUpdate(here);

    // Select a venue marker of the level with a logo and slide the built-in sheet in with it.
    const auto groups = wendmoor->unclusteredMarkerWrapperModelsForCurrentLevel();
    QVLIndoorMapsMarkerWrapperPtr chosen;
    const QVLIndoorMapTarnwickVenueModelMarker* chosenVenue = nullptr;
    for (const auto& group : groups) {
        for (const auto& marker : group.second) {
            const auto* venueMarker =
                dynamic_cast<const QVLIndoorMapTarnwickVenueModelMarker*>(marker.get());
            if (!chosen && venueMarker && venueMarker->venueModel() &&
                !venueMarker->venueModel()->venueRelativeLogoUrl().empty()) {
                chosen = marker;
                chosenVenue = venueMarker;
            }
        }
    }
    auto* sheet =
        dynamic_cast<QVLIndoorMapMarkerInfoBottomViewType*>(wendmoor->markerInfoBottomView().get());
    if (chosen && sheet) {
        wendmoor->selectMarkerAtCurrentLevel(chosen);
        sheet->setVenueModel(chosenVenue->venueModel());
        sheet->setVenueLocationModel(chosenVenue->venueLocationModel());
        wendmoor->toggleMarkerInfoBottomView(true);
        std::printf("markers: sheet for %s\n", chosenVenue->venueModel()->venueName().c_str());
    }
    // Selecting centred the map on the marker: the host frames the floor again.
    DemoClock::run(0.3);
    demoFrameLevelPlan(*wendmoor);
    DemoClock::run(0.5);
    frames.write(*window, "markers-4-selected-with-sheet",
                 "Public view: a venue marker selected, its info sheet slid in with the "
                 "walking distance");
    wendmoor->removeFromSuperview();
    DemoClock::run(0.1);
    if (const auto platform = tarnwick::Controller::shared()) {
        platform->setLastCalculatedIndoorLocation(nullptr);
    }
    return markerCount > 0 && chosen != nullptr;
}
