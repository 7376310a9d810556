#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/cl/Location.h"
#include "Platform/cl/LocationCoordinate2D.h"
#include "Platform/gfx/Font.h"
#include "Platform/gfx/Image.h"
#include "Platform/ns/Bundle.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapVenueMarkerBuilder.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapsMapMarkerDataSource.h"
#include "QuorvelWendmoor/PublicView/QVLWendmoorDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"
#include "QuorvelWendmoor/core/outside/TWSDKNavigationTask.h"

class GMSMapView;
class GMSMapViewDelegate;
namespace ui {
class LayoutConstraint;
}

class QVLGenericSelectionItem;
class QVLIndoorMapNavigationView;
class QVLWendmoorNavigationTopView;
class QVLWendmoorNavigationBottomView;
class QVLWendmoorLevelPlanChangeModel;
class QVLWendmoorLevelSwitcher;

// The view a host places. It holds the host's settings and delegates (QVLWendmoorSettings,
// which every layer reads through its `parentView`) and hands everything else to one
// internal map view of class QVLIndoorMapNavigationView (the top of the map-view chain),
// subview 0 pinned to all four edges.
//
// Make it with QVLWendmoor::create() (`init`) or create(frame) (`initWithFrame:`); both raise
// rt::Exception "NoMapBundleException" when the resource bundle is missing. Main thread.
//
// Members are split over files named after the categories: QVLWendmoor.cpp (initialiser,
// settings), QVLWendmoor+Core.cpp, QVLWendmoor+GoogleMaps.cpp, QVLWendmoor+Positioning.cpp,
// QVLWendmoor+PositioningDebug.cpp, QVLWendmoor+Navigation.cpp.
class QVLWendmoor : public QVLWendmoorSettings {
  public:
    static std::shared_ptr<QVLWendmoor> create(const cg::Rect& frame = {});

    QVLWendmoor() = default;
    ~QVLWendmoor() override;

    // `initWithFrame:`: defaults, then the internal map view.
    void initialise(const cg::Rect& frame) override;

    // The internal map view; held weakly (the view hierarchy owns it).
    std::shared_ptr<QVLIndoorMapNavigationView> mapView() const { return mapView_.lock(); }

    // --- class methods
    // Forgets the adapter factory's backend choice and stores the preference; adapters
    // created afterwards follow it.
    static void setMapEngineToBeUsed(std::int64_t engine);
    static std::int64_t usedMapEngine();
    static void provideMapsAPIKey(const std::string& key);

    // --- delegates (held weakly)
    // The host's delegate, answering for every layer.
    std::shared_ptr<QVLWendmoorDelegate> quorvelMapViewDelegate() const {
        return hostDelegateAs<QVLWendmoorDelegate>();
    }
    void setQuorvelMapViewDelegate(const std::shared_ptr<QVLWendmoorDelegate>& d) {
        setHostDelegate(d);
    }

    // --- category Core (QVLWendmoor+Core.cpp): forwarders to the internal view. Once the
    // internal view is gone they do nothing and getters answer none, false or 0.
    bool allowCompassAutorotation() const { return allowMapAutorotation(); }
    void setAllowCompassAutorotation(bool v) { setAllowMapAutorotation(v); }
    bool useMetricTurnByTurnOutput() const { return useMetricDistanceUnits(); }
    void setUseMetricTurnByTurnOutput(bool v) { setUseMetricDistanceUnits(v); }

    void saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    void restoreLastMapViewSettings();

    bool enableMapRotation() const;
    void setEnableMapRotation(bool enable);
    bool enableCompassRotation() const { return enableMapRotation(); }
    void setEnableCompassRotation(bool enable) { setEnableMapRotation(enable); }
    bool enableViewAngleDeviceOrientationChange() const;
    void setEnableViewAngleDeviceOrientationChange(bool enable);
    bool displayMapAutorotationAndFollowModeButton() const;
    void setDisplayMapAutorotationAndFollowModeButton(bool display);
    // The follow-mode button's top offset (hosts move the button with it); null without
    // internal view.
    std::shared_ptr<ui::LayoutConstraint> mapAutorotationAndFollowModeButtonTopConstraint() const;
    std::shared_ptr<ui::LayoutConstraint> compassAutorotationAndFollowModeButtonTopConstraint()
        const {
        return mapAutorotationAndFollowModeButtonTopConstraint();
    }
    // The distance scale bar and its colour (black by default).
    bool displayMapDistanceScale() const;
    void setDisplayMapDistanceScale(bool display);
    std::optional<cg::Color> mapScaleColor() const;
    void setMapScaleColor(std::optional<cg::Color> color);
    bool displayCompassAutorotationAndFollowModeButton() const {
        return displayMapAutorotationAndFollowModeButton();
    }
    void setDisplayCompassAutorotationAndFollowModeButton(bool display) {
        setDisplayMapAutorotationAndFollowModeButton(display);
    }

    float minZoomLevel() const;
    void setMinZoomLevel(float zoom);
    float maxZoomLevel() const;
    void setMaxZoomLevel(float zoom);
    float defaultZoomLevel() const;
    void setDefaultZoomLevel(float zoom);
    double maximumAllowedScrollingDistanceFromLevelPlanBounds() const;
    void setMaximumAllowedScrollingDistanceFromLevelPlanBounds(double metres);
    bool enableAllIndoorMapContent() const;
    void setEnableAllIndoorMapContent(bool enable);
    std::int64_t mapViewType() const;
    void setMapViewType(std::int64_t type);
    cl::LocationCoordinate2D northEastLevelPlanCoordinate() const;
    void setNorthEastLevelPlanCoordinate(cl::LocationCoordinate2D c);
    cl::LocationCoordinate2D southWestLevelPlanCoordinate() const;
    void setSouthWestLevelPlanCoordinate(cl::LocationCoordinate2D c);
    // kQVLWendmoorInvalidLevelNumber without internal view.
    std::int64_t currentLevelNumber() const;

    bool enableLevelSwitcher() const;
    void setEnableLevelSwitcher(bool enable);
    std::shared_ptr<QVLWendmoorLevelSwitcher> levelSwitcher() const;
    void setLevelSwitcher(const std::shared_ptr<QVLWendmoorLevelSwitcher>& levelSwitcher);
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels() const;
    void setLevels(std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels);

    // Enters the level-plan chain at its outermost layer.
    void setLevelPlanWithLevelPlanChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
        std::function<void()> completion);
    void performLevelSwitchWithModel(const TWSDKLevelPlanModelPtr& model,
                                     std::int64_t fittingBehaviour,
                                     std::function<void()> completion);
    void performLevelSwitchWithModel(
        const TWSDKLevelPlanModelPtr& model,
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
        std::function<void()> completion);
    void retrieveLevelsFromTarnwickUsingLevelNames(bool useLevelNames, bool sortDescending,
                                                   std::int64_t defaultLevel,
                                                   std::function<void()> completion);
    bool loadLevelWithLevelNumber(std::int64_t level, std::int64_t fittingBehaviour,
                                  std::function<void()> completion);
    bool loadLevelWithLevelNumber(
        std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
        std::function<void()> completion);

    // The host's compass bearing, degrees (used when the device compass is not).
    void setCompassBearing(double bearing);
    // The host moved the camera itself: treated like a user gesture.
    void cameraScrolledExternally();

    // --- category LevelSwitcher (QVLWendmoor+LevelSwitcher.cpp): the built-in switcher's
    // look, forwarded to the internal view under the same names. Setters of what a new
    // switcher copies (sizes, row colours, border colour, separation colour, title font
    // name and size, margin) rebuild the built-in switcher at once; the others show at the
    // next rebuild or, for the marks, at the next redraw.
    using ColorString = std::optional<std::string>;
    std::int64_t levelSwitcherWidth() const;
    void setLevelSwitcherWidth(std::int64_t v);
    std::int64_t levelSwitcherSegmentHeight() const;
    void setLevelSwitcherSegmentHeight(std::int64_t v);
    ColorString levelSwitcherOnSelectionColor() const;
    void setLevelSwitcherOnSelectionColor(ColorString v);
    ColorString levelSwitcherOffSelectionColor() const;
    void setLevelSwitcherOffSelectionColor(ColorString v);
    ColorString levelSwitcherOnSelectionTextColor() const;
    void setLevelSwitcherOnSelectionTextColor(ColorString v);
    ColorString levelSwitcherOffSelectionTextColor() const;
    void setLevelSwitcherOffSelectionTextColor(ColorString v);
    ColorString levelSwitcherBorderColor() const;
    void setLevelSwitcherBorderColor(ColorString v);
    std::int64_t levelSwitcherBorderWidth() const;
    void setLevelSwitcherBorderWidth(std::int64_t v);
    std::int64_t levelSwitcherBorderRadius() const;
    void setLevelSwitcherBorderRadius(std::int64_t v);
    std::int64_t levelSwitcherBorderRadiusUpperRight() const;
    void setLevelSwitcherBorderRadiusUpperRight(std::int64_t v);
    std::int64_t levelSwitcherBorderRadiusUpperLeft() const;
    void setLevelSwitcherBorderRadiusUpperLeft(std::int64_t v);
    std::int64_t levelSwitcherBorderRadiusLowerRight() const;
    void setLevelSwitcherBorderRadiusLowerRight(std::int64_t v);
    std::int64_t levelSwitcherBorderRadiusLowerLeft() const;
    void setLevelSwitcherBorderRadiusLowerLeft(std::int64_t v);
    ColorString levelSwitcherSegmentSeparationColor() const;
    void setLevelSwitcherSegmentSeparationColor(ColorString v);
    std::string levelSwitcherTitleFont() const;
    void setLevelSwitcherTitleFont(const std::string& v);
    std::int64_t levelSwitcherTitleFontSize() const;
    void setLevelSwitcherTitleFontSize(std::int64_t v);
    std::int64_t levelSwitcherRightMargin() const;
    void setLevelSwitcherRightMargin(std::int64_t v);
    std::int64_t levelSwitcherTopMargin() const;
    void setLevelSwitcherTopMargin(std::int64_t v);
    gfx::ImagePtr levelSwitcherTargetIcon() const;
    void setLevelSwitcherTargetIcon(gfx::ImagePtr v);
    ColorString levelSwitcherOnSelectionTargetIconColor() const;
    void setLevelSwitcherOnSelectionTargetIconColor(ColorString v);
    ColorString levelSwitcherOffSelectionTargetIconColor() const;
    void setLevelSwitcherOffSelectionTargetIconColor(ColorString v);
    std::int64_t levelSwitcherTargetIconPosition() const;
    void setLevelSwitcherTargetIconPosition(std::int64_t v);
    gfx::ImagePtr levelSwitcherCurrentLevelIndicatorIcon() const;
    void setLevelSwitcherCurrentLevelIndicatorIcon(gfx::ImagePtr v);
    ColorString levelSwitcherOnSelectionCurrentLevelIndicatorColor() const;
    void setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(ColorString v);
    ColorString levelSwitcherOffSelectionCurrentLevelIndicatorColor() const;
    void setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(ColorString v);
    std::int64_t levelSwitcherCurrentLevelIndicatorPosition() const;
    void setLevelSwitcherCurrentLevelIndicatorPosition(std::int64_t v);
    std::int64_t levelSwitcherLeftIconAlignment() const;
    void setLevelSwitcherLeftIconAlignment(std::int64_t v);
    std::int64_t levelSwitcherRightIconAlignment() const;
    void setLevelSwitcherRightIconAlignment(std::int64_t v);
    // No font: the system font at the current size (no rebuild).
    gfx::Font levelSwitcherTitleFontAttribute() const;
    void setLevelSwitcherTitleFontAttribute(const std::optional<gfx::Font>& font);
    // The right margin; setting it rebuilds.
    std::int64_t levelSwitcherMargin() const { return levelSwitcherRightMargin(); }
    void setLevelSwitcherMargin(std::int64_t margin);
    std::int64_t levelSwitcherMarginDefaultValue() const {
        return kQVLLevelSwitcherMarginDefaultValue;
    }
    // The default side of the position and target marks (0 left, 1 right; -1 reads as
    // 0). Kept by the internal view, so it outlives rebuilds; setting it rebuilds.
    std::int64_t systemIconPosition() const;
    void setSystemIconPosition(std::int64_t position);
    // Custom icons: only while a built-in switcher exists. Appended to its icons without
    // a redraw (they show from the next one); gone with the next rebuild.
    void setIcon(gfx::ImagePtr icon, std::int64_t levelNumber, std::int64_t position,
                 bool prioritisingSystemIcon, ColorString onSelectionColor,
                 ColorString offSelectionColor);
    void setIcon(gfx::ImagePtr icon, std::int64_t levelNumber, std::int64_t position,
                 bool prioritisingSystemIcon);
    // Removes the built-in switcher's custom icons of that level and side, and redraws.
    void removeIconWithLevelNumber(std::int64_t levelNumber, std::int64_t position);

    // --- category GoogleMaps (QVLWendmoor+GoogleMaps.cpp)
    static void provideGoogleMapsAPIKey(const std::string& key);
    // The Google Maps SDK's map view while the map adapter is the Google Maps one, else
    // null.
    std::shared_ptr<GMSMapView> googleMapsMapView() const;

    // --- category Positioning (QVLWendmoor+Positioning.cpp)
    // The position marker on the map; null while no position is shown.
    QVLIndoorMapSDKMarkerWrapperPtr positionMarker() const;
    void setPositionMarker(QVLIndoorMapSDKMarkerWrapperPtr marker);
    // Lifts the 3 s spacing of automatic level changes.
    bool immediateLevelSwitch() const;
    void setImmediateLevelSwitch(bool immediate);
    // Marker and accuracy circle move smoothly (default) or jump.
    bool animatePositionMarker() const;
    void setAnimatePositionMarker(bool animate);
    // How fast the marker moves: 2 takes half the time. A speed that is not a finite number
    // above 0 is ignored (the last good one stays); 0 without internal view.
    float positionMarkerSpeed() const;
    void setPositionMarkerSpeed(float speed);
    // The marker's picture for the present direction state.
    gfx::ImagePtr possiblyTintedPositionMarkerIcon() const;

    // --- category PositioningDebug (QVLWendmoor+PositioningDebug.cpp)
    // Hands the host's own position to the map as if it had been calculated; a null
    // position is ignored.
    void publishPositionUpdate(const cl::LocationPtr& location);

    // --- category Navigation (QVLWendmoor+Navigation.cpp): forwarders to the navigation
    // layer of the internal view. Once the internal view is gone they do nothing and getters
    // answer none, false or 0.
    TWSDKNavigationTurnByTurnDirectionsModelPtr lastCalculatedTurnByTurnDirections() const;
    std::optional<std::vector<TWSDKNavigationRouteStepPtr>> lastCalculatedNavigationRoute() const;
    std::shared_ptr<TWSDKNavigationTask> activeNavigationTask() const;
    std::shared_ptr<QVLWendmoorNavigationTopView> turnByTurnTopView() const;
    std::shared_ptr<QVLWendmoorNavigationBottomView> navigationBottomView() const;
    TWGenericModelSQLitePtr navigationTargetVenueLocation() const;
    void setNavigationTargetVenueLocation(const TWGenericModelSQLitePtr& venueLocation);
    bool useBarrierFreeNavigation() const;
    void setUseBarrierFreeNavigation(bool barrierFree);
    float navigationPathUpdateInterval() const;
    void setNavigationPathUpdateInterval(float interval);
    std::vector<cl::LocationPtr> possibleNavigationTargetLocations() const;
    // The host's own targets replace a venue being navigated to: the venue is forgotten
    // first, so the new route task does not carry it and the info texts do not name it.
    void setPossibleNavigationTargetLocations(const std::vector<cl::LocationPtr>& targets);
    bool hideNonTargetMarkersDuringNavigation() const;
    // Stores the setting, then shows the markers held with it.
    void setHideNonTargetMarkersDuringNavigation(bool hide);
    bool updateNavigationTargetsOfTask(const std::vector<cl::LocationPtr>& targets);
    bool drawLevelSwitchIcons() const;
    void setDrawLevelSwitchIcons(bool draw);

    // --- Markers: forwarded to the marker layer of the internal view
    std::shared_ptr<QVLIndoorMapsMapMarkerDataSource> mapMarkerDataSource() const;
    void setMapMarkerDataSource(const std::shared_ptr<QVLIndoorMapsMapMarkerDataSource>& d);
    QVLIndoorMapMarkerGroups unclusteredMarkerWrapperModelsForCurrentLevel() const;
    bool enableMarkerClustering() const;
    // Stores the setting, then shows the markers held with it.
    void setEnableMarkerClustering(bool enable);
    void addPermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void removePermanentMarker(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void removeAllPermanentMarkers();
    void updateMarkersForCurrentLevel();
    void updateClusteringForMarkersForCurrentLevel();
    void hideAllMarkersOnCurrentLevelExcept(const QVLIndoorMapsMarkerWrapperPtr& marker);
    void setAllMarkersVisibleForCurrentLevel();
    void selectMarkerAtCurrentLevel(const QVLIndoorMapsMarkerWrapperPtr& marker);
    std::shared_ptr<ui::View> markerInfoBottomView() const;
    void toggleMarkerInfoBottomView(bool show);
    void addMarkerDetailBottomView(const std::shared_ptr<ui::View>& view, double height);

    // Venue markers of the outside platform's venues (see QVLIndoorMapVenueMarkerBuilder).
    static QVLVenueMarkerClass shopWrapperClass();
    static QVLVenueMarkerClass facilityWrapperClass();
    static QVLIndoorMapMarkerGroups venueMarkersForVenuesUseFacilityWrappers(
        const std::vector<TWGenericModelSQLitePtr>& venues, bool useFacilityWrappers);
    static QVLIndoorMapMarkerGroups venueMarkersForVenues(
        const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode);
    static QVLIndoorMapMarkerGroups venueMarkersForVenues(
        const std::vector<TWGenericModelSQLitePtr>& venues, QVLVenueMarkerMode markerMode,
        const QVLVenueMarkerClass& shopWrapperClass,
        const QVLVenueMarkerClass& facilityWrapperClass);
    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenueUseFacilityWrappers(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        bool useFacilityWrappers);
    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenue(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        QVLVenueMarkerMode markerMode);
    static QVLIndoorMapMarkerPinWithTextWrapperPtr venueMarkerForVenue(
        const TWGenericModelSQLitePtr& venue, const TWGenericModelSQLitePtr& venueLocation,
        QVLVenueMarkerMode markerMode, const QVLVenueMarkerClass& shopWrapperClass,
        const QVLVenueMarkerClass& facilityWrapperClass);

  protected:
    // The resource bundle the initialiser requires (tests hide it).
    virtual std::shared_ptr<ns::Bundle> resourceBundle() const;
    // Makes the internal map view with this view as parent (tests make a subclass).
    virtual std::shared_ptr<QVLIndoorMapNavigationView> makeInternalMapView();

  private:
    void applyDefaultSettings();
    // Rebuilds the built-in switcher with the look as it is now.
    void rebuildLevelSwitcher();
    void installInternalMapView();

    std::weak_ptr<QVLIndoorMapNavigationView> mapView_;
};
