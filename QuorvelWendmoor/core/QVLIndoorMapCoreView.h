#pragma once

#include <atomic>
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
#include "Platform/ns/Notification.h"
#include "Platform/ui/ScrollViewDelegate.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsHost.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapTilingHost.h"
#include "QuorvelWendmoor/core/QVLLevelSwitcherLook.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

namespace cm {
class MotionManager;
}
namespace ns {
class Timer;
}
namespace ui {
class Button;
class LayoutConstraint;
class ScrollView;
class ShapeLayer;
}  // namespace ui

class EMVerticalSegmentedControl;
class QVLGenericSelectionItem;
class QVLIndoorMapCoreCameraUpdateHandler;
class QVLIndoorMapCoreLevelPlanAbstractHandler;
class QVLMapDirectionHandler;
class QVLWendmoorSettings;
class QVLWendmoorLevelPlanChangeModel;
class QVLWendmoorLevelSwitcher;

// The three kinds of level-plan handler, one per kind of level-plan change model.
enum class QVLLevelPlanHandlerClass : std::int64_t {
    Image = 0,
    TilesUrl = 1,
    TilesFile = 2,
};

// Root of the internal map-view chain:
//   QVLIndoorMapCoreView <- QVLIndoorMapMarkersView <- QVLIndoorMapPositioningView
//   <- QVLIndoorMapNavigationPathDrawingView <- QVLIndoorMapNavigationView.
// The public view QVLWendmoor creates one object of the last class. The core holds the map
// adapter (replaced on every level-plan change), the zoom limits and plan bounds applied at
// camera rest, the camera for a new plan, the heading observer and direction handler, the
// level-switcher settings, and forwards every map event to the host's
// `mapViewEventDelegate` under the event's own name.
//
// Set-up is two-phase: the constructor only defaults members; `initialise(frame,
// parentView)` runs base first through the chain (View::make does both). `teardown()` runs
// the release steps, top layer first, before the view goes away (the public view calls it;
// the core's own steps also run from its destructor when nobody did).
//
// The core reaches the upper layers only through the virtuals of the "Upper layers"
// section, whose versions here give the answer of an absent layer. Main thread only,
// except `currentLevelPlanHandler()`, which the engine adapter reads off the main thread.
class QVLIndoorMapCoreView : public ui::View,
                             public QVLIndoorMapSDKEventDelegate,
                             public QVLIndoorMapTilingHost,
                             public QVLGoogleMapsHost,
                             public QVLLevelSwitcherLookSource,
                             public ui::ScrollViewDelegate {
  public:
    QVLIndoorMapCoreView();
    ~QVLIndoorMapCoreView() override;

    // `init`: a zero rectangle and no public view.
    void initialise(const cg::Rect& frame) override;
    // `initWithFrame:andParentView:`.
    virtual void initialise(const cg::Rect& frame,
                            const std::shared_ptr<QVLWendmoorSettings>& parentView);
    // Release steps: observers off, camera updates stopped, plan handler cleaned up,
    // adapter dropped. Overrides do their own steps first, then call this version.
    virtual void teardown();
    bool tornDown() const { return tornDown_; }

    // The public view; every host setting is read through it.
    std::shared_ptr<QVLWendmoorSettings> parentView() const { return parentView_.lock(); }

    // ---------------------------------------------------------------------------------
    // Map adapter (QVLIndoorMapCoreView.cpp)
    // The current map adapter; null while the map instance is destroyed.
    const QVLIndoorMapSDKWrapperPtr& mapViewWrapper() const { return mapViewWrapper_; }
    void setMapViewWrapper(QVLIndoorMapSDKWrapperPtr wrapper) {
        mapViewWrapper_ = std::move(wrapper);
    }
    // Creates a new adapter through the factory and installs its view as the lowest
    // subview, pinned to all edges.
    void initMapViewWrapperAndSetConstraints();
    // Replaces the adapter by a new one configured like the old one (camera, zoom limits,
    // map type, indoor content, background colour).
    virtual void initNewMapviewAndConfigureLikeCurrentOne();
    // The adapter's background colour (hex string).
    void displayBackgroundLayer(const std::optional<std::string>& hexColor);

    // ---------------------------------------------------------------------------------
    // Zoom limits and plan bounds (QVLIndoorMapCoreView+Camera.cpp)
    float minZoomLevel() const { return minZoomLevel_; }
    void setMinZoomLevel(float zoom);
    float maxZoomLevel() const { return maxZoomLevel_; }
    void setMaxZoomLevel(float zoom);
    float defaultZoomLevel() const { return defaultZoomLevel_; }
    void setDefaultZoomLevel(float zoom) { defaultZoomLevel_ = zoom; }
    // Gives the adapter the limits widened by one level each way: the user may overshoot,
    // camera rest brings the camera back.
    void updateMapViewWrapperZoomLevels();

    double maximumAllowedScrollingDistanceFromLevelPlanBounds() const {
        return maximumAllowedScrollingDistanceFromLevelPlanBounds_;
    }
    void setMaximumAllowedScrollingDistanceFromLevelPlanBounds(double metres) {
        maximumAllowedScrollingDistanceFromLevelPlanBounds_ = metres;
    }
    cl::LocationCoordinate2D northEastLevelPlanCoordinate() const {
        return northEastLevelPlanCoordinate_;
    }
    void setNorthEastLevelPlanCoordinate(cl::LocationCoordinate2D c) {
        northEastLevelPlanCoordinate_ = c;
    }
    cl::LocationCoordinate2D southWestLevelPlanCoordinate() const {
        return southWestLevelPlanCoordinate_;
    }
    void setSouthWestLevelPlanCoordinate(cl::LocationCoordinate2D c) {
        southWestLevelPlanCoordinate_ = c;
    }
    bool fitToLevelPlanBounds() const { return fitToLevelPlanBounds_; }
    void setFitToLevelPlanBounds(bool fit) { fitToLevelPlanBounds_ = fit; }

    std::int64_t mapViewType() const { return mapViewType_; }
    void setMapViewType(std::int64_t type);
    bool enableAllIndoorMapContent() const { return enableAllIndoorMapContent_; }
    void setEnableAllIndoorMapContent(bool enable);

    // The camera wanted for the next plan. Target invalid and zoom -1 mean none; heading
    // -1 means north up.
    cl::LocationCoordinate2D initialMapViewCameraTargetCoordinate() const {
        return initialMapViewCameraTargetCoordinate_;
    }
    void setInitialMapViewCameraTargetCoordinate(cl::LocationCoordinate2D c) {
        initialMapViewCameraTargetCoordinate_ = c;
    }
    float initialMapViewCameraZoomLevel() const { return initialMapViewCameraZoomLevel_; }
    void setInitialMapViewCameraZoomLevel(float zoom) { initialMapViewCameraZoomLevel_ = zoom; }
    double initialMapViewCameraHeading() const { return initialMapViewCameraHeading_; }
    void setInitialMapViewCameraHeading(double heading) { initialMapViewCameraHeading_ = heading; }

    // The camera last given to a new adapter; re-applied when the view enters a window.
    cl::LocationCoordinate2D currentCameraTargetCoordinate() const {
        return currentCameraTargetCoordinate_;
    }
    float currentCameraZoomLevel() const { return currentCameraZoomLevel_; }
    double currentCameraBearing() const { return currentCameraBearing_; }

    bool mapViewHasInitialCameraPositionAlready() const {
        return mapViewHasInitialCameraPositionAlready_;
    }
    void setMapViewHasInitialCameraPositionAlready(bool has) {
        mapViewHasInitialCameraPositionAlready_ = has;
    }
    bool readyToAnimateCameraRotationAndViewingAngleUpdates() const {
        return readyToAnimateCameraRotationAndViewingAngleUpdates_;
    }
    void setReadyToAnimateCameraRotationAndViewingAngleUpdates(bool ready) {
        readyToAnimateCameraRotationAndViewingAngleUpdates_ = ready;
    }

    // The camera for a new plan: the initial camera where set, else the plan centre at the
    // fit zoom (when fitting) or the default zoom, north up.
    QVLIndoorMapSDKCameraWrapperPtr defaultCameraPositionForLevelPlan();

    // Save and destroy the map instance (keeping camera and plan model), and restore it by
    // showing the plan model again.
    void saveCurrentMapViewSettingsAndDestroyMapviewInstance();
    void restoreLastMapViewSettings();
    const std::optional<std::string>& savedMapviewBackgroundLayerColor() const {
        return savedMapviewBackgroundLayerColor_;
    }

    // ---------------------------------------------------------------------------------
    // Level plans. The current handler is read and written atomically.
    std::shared_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> currentLevelPlanHandler() const {
        return currentLevelPlanHandler_.load();
    }
    void setCurrentLevelPlanHandler(
        std::shared_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> handler) {
        currentLevelPlanHandler_.store(std::move(handler));
    }
    std::int64_t currentLevelNumber() const { return currentLevelNumber_; }
    // Stores, then lets the level switcher show it.
    void setCurrentLevelNumber(std::int64_t level);

    // Level change and loading (QVLIndoorMapCoreView+LevelChange.cpp).
    void setLevelPlanHandlerWithClass(QVLLevelPlanHandlerClass handlerClass);
    virtual void setLevelPlanWithLevelPlanChangeModel(
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
        std::function<void()> completion);
    bool loadLevelWithLevelNumber(std::int64_t level, std::int64_t fittingBehaviour,
                                  std::function<void()> completion);
    bool loadLevelWithLevelNumber(
        std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
        std::function<void()> completion);
    void performLevelSwitchWithModel(const TWSDKLevelPlanModelPtr& model,
                                     std::int64_t fittingBehaviour,
                                     std::function<void()> completion);
    void performLevelSwitchWithModel(
        const TWSDKLevelPlanModelPtr& model,
        const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
        std::function<void()> completion);
    bool tryToPerformTarnwickLevelSwitch(
        std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
        std::function<void()> completion);
    void retrieveLevelsFromTarnwickUsingLevelNames(bool useLevelNames, bool sortDescending,
                                                   std::int64_t defaultLevel,
                                                   std::function<void()> completion);

    // ---------------------------------------------------------------------------------
    // Heading and direction (QVLIndoorMapCoreView+Heading.cpp)
    const std::shared_ptr<QVLMapDirectionHandler>& mapDirectionHandler() const {
        return mapDirectionHandler_;
    }
    // Creates the compass and observes its heading notification.
    void setupHeadingUpdateNotifications();
    // While the host lets the device compass give the bearing: the true heading, folded
    // into [0, 360), becomes the compass direction.
    void didUpdateHeadingValue(const ns::Notification& notification);

    // ---------------------------------------------------------------------------------
    // Camera automation (QVLIndoorMapCoreView+CameraAutomation.cpp): the camera tick's
    // handler, rotation and tilt flags, follow mode and its button, the user-interaction
    // timeout, the follow-mode restore timer and device motion.
    const std::shared_ptr<QVLIndoorMapCoreCameraUpdateHandler>& cameraUpdateHandler() const {
        return cameraUpdateHandler_;
    }
    void setCameraUpdateHandler(std::shared_ptr<QVLIndoorMapCoreCameraUpdateHandler> handler) {
        cameraUpdateHandler_ = std::move(handler);
    }
    // The stored flag AND the direction handler's canRotateMap.
    bool enableMapRotation() const;
    // Stores, refreshes the button and starts or pauses the tick.
    void setEnableMapRotation(bool enable);
    bool enableViewAngleDeviceOrientationChange() const {
        return enableViewAngleDeviceOrientationChange_;
    }
    // Off: the tick keeps the camera's own tilt (lastMotionGravity -1 until the next tick).
    void setEnableViewAngleDeviceOrientationChange(bool enable);
    bool displayMapAutorotationAndFollowModeButton() const {
        return displayMapAutorotationAndFollowModeButton_;
    }
    // Hides or shows the button.
    void setDisplayMapAutorotationAndFollowModeButton(bool display);
    bool userIsInteractingWithMapView() const { return userIsInteractingWithMapView_; }
    bool priorMapAutorotationState() const { return priorMapAutorotationState_; }
    // Starts the tick when anything is to be automated (rotation, tilt, follow), else pauses.
    virtual void changedMapAutorotationAndFollowModeState();
    // The target automatic camera moves keep: the adapter's current target.
    virtual cl::LocationCoordinate2D cameraTargetForMapViewAutorotationOrViewingAngleAnimation();
    // The direction handler's map bearing while rotation is allowed and on, else the
    // camera's own bearing.
    double bearingForMapViewAnimation() const;
    // Restores the rotation flag of before the user left follow mode.
    virtual void restoreFollowMode();
    // The user is marked as interacting, the tick paused; automatic moves resume after the
    // interaction timeout.
    void suspendAutomaticCameraUpdatesTemporarily();
    // While the user is marked as interacting: drops the pending timeout and, with
    // `restart`, schedules a new one of kUserInteractionTimeout.
    void resetUserInteractionTimeout(bool restart);
    void allowAutomaticMapviewAnimationsAgain();
    // Drops the pending restore and, when the host wants follow mode restored, schedules
    // restoreFollowMode after its timeout.
    void restartFollowModeReactivationTimer();
    // Starts device-motion updates (once) for the tilt.
    void setupDeviceMotionHandler();
    const std::shared_ptr<cm::MotionManager>& motionManagerForViewingAngle() const {
        return motionManagerForViewingAngle_;
    }
    // The follow-mode rules after a user gesture (or a camera move by the host).
    void applyGestureRulesForUserMovedCamera();
    // Pending timers (null when none).
    std::shared_ptr<ns::Timer> userMapInteractionTimeoutTimer() const {
        return userMapInteractionTimeoutTimer_.lock();
    }
    std::shared_ptr<ns::Timer> restoreFollowModeTimer() const {
        return restoreFollowModeTimer_.lock();
    }
    static constexpr double kUserInteractionTimeout = 0.75;

    // The follow-mode and rotation button, 48 x 48 at the top right.
    void initMapAutorotationAndFollowModeButton();
    std::shared_ptr<ui::Button> mapAutorotationAndFollowModeButton() const {
        return mapAutorotationAndFollowModeButton_.lock();
    }
    // The button's top offset; hosts move the button with it.
    std::shared_ptr<ui::LayoutConstraint> mapAutorotationAndFollowModeButtonTopConstraint() const {
        return mapAutorotationAndFollowModeButtonTopConstraint_.lock();
    }
    // With a position shown: free -> follow -> follow with rotation -> free; on a map
    // without position it toggles rotation.
    void mapAutorotationAndFollowModeButtonClicked();
    // The bundle name of the button's image for the present state, e.g.
    // "followmode_active_compass_inactive".
    std::string currentMapAutorotationAndFollowModeButtonImageName() const;
    // That image coloured in the general appearance colour.
    gfx::ImagePtr currentMapAutorotationAndFollowModeButtonImage() const;
    // Gives the button the image of the present state.
    void refreshMapAutorotationAndFollowModeButtonImage();

    // ---------------------------------------------------------------------------------
    // Distance scale bar and distance strings (QVLIndoorMapCoreView+Scale.cpp).
    bool displayMapDistanceScale() const { return displayMapDistanceScale_; }
    // Decides only whether updates run; a bar drawn earlier stays.
    void setDisplayMapDistanceScale(bool display) { displayMapDistanceScale_ = display; }
    const std::optional<cg::Color>& mapScaleColor() const { return mapScaleColor_; }
    // Shows at the next rebuild of the bar.
    void setMapScaleColor(std::optional<cg::Color> color) { mapScaleColor_ = std::move(color); }
    const std::shared_ptr<ui::View>& mapScaleView() const { return mapScaleView_; }
    double lastMapScaleScreenpointWidth() const { return lastMapScaleScreenpointWidth_; }
    // Redraws the bar when its width changes by a point or more.
    void updateMapScale();
    // A whole-number distance for the bar: the candidate nearest to what
    // kMapScaleTargetWidth points cover, and its width in points. None when the scale is
    // not a finite positive number (no usable projection).
    struct MapScale {
        double metres = 0.0;
        double width = 0.0;
    };
    static std::optional<MapScale> mapScaleForPointsPerMeter(double pointsPerMeter, bool metric);
    static constexpr double kMapScaleTargetWidth = 150.0;
    // "1999 m", "2 km", "0.31 mi", "1312 ft"; units from translateTurnByTurnString. Empty for
    // a distance that is not a finite number or too large to print as a whole number.
    std::string distanceStringForMeters(double metres, bool inMetric);

    // ---------------------------------------------------------------------------------
    // Level switcher (QVLIndoorMapCoreView+LevelSwitcher.cpp). The look of the built-in
    // switcher lives in one QVLLevelSwitcherLook (defaults and fallbacks); the view serves
    // it to the switcher as its QVLLevelSwitcherLookSource.
    const std::vector<std::shared_ptr<QVLGenericSelectionItem>>& levels() const { return levels_; }
    void setLevels(std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels);
    std::shared_ptr<QVLWendmoorLevelSwitcher> levelSwitcher() const {
        return levelSwitcher_.lock();
    }
    void setLevelSwitcher(const std::shared_ptr<QVLWendmoorLevelSwitcher>& levelSwitcher);
    bool enableLevelSwitcher() const { return enableLevelSwitcher_; }
    void setEnableLevelSwitcher(bool enable);
    // Hooks of the setters above and of setCurrentLevelNumber.
    void didSetLevels();
    void didSetLevelSwitcher();
    void didSetEnableLevelSwitcher();
    void didSetCurrentLevelNumber();
    // The switcher shows the current level; the built-in one scrolls to it.
    void updateLevelSwitcher();
    // Removes the built-in switcher and, while it is enabled and no host switcher is set,
    // builds a new one at the right edge (bordered, rounded, scrolling, with arrows).
    virtual void createNewLevelSwitcher();
    // The look's defaults; builds nothing.
    void initialiseLevelSwitcherProperties();
    void scrollInternalLevelSwitchToLevel(std::int64_t level);
    // Marks on the switcher: the level of the user's position and of the navigation target.
    // The last level given for each is kept and handed to a rebuilt switcher as it was.
    void setCurrentPositionLevelForLevelSwitcher(std::int64_t level);
    void setNavigationTargetLevelForLevelSwitcher(std::int64_t level);
    // A pick in the built-in switcher: 0.2 s later the level is loaded and the host told.
    void levelSwitcherDidChangeSelection(EMVerticalSegmentedControl& levelSwitcher);
    void upperArrowTapped();
    void lowerArrowTapped();
    // Arrows show (alpha 0.8) only where the list goes on; faded in 0.1 s.
    void updateArrowViews();
    // The rounded outline of the switcher's frame at the given height.
    std::shared_ptr<ui::ShapeLayer> getShapeLayerForLevelSwitcherWithHeight(double height) const;
    // The level of a row: platform model, host answer, platform level, text.
    std::int64_t levelNumberForLevelSwitcherItem(const QVLGenericSelectionItem& item) const;

    const std::shared_ptr<EMVerticalSegmentedControl>& internalLevelSwitcher() const {
        return internalLevelSwitcher_;
    }
    const std::shared_ptr<ui::ScrollView>& levelSwitcherScrollView() const {
        return levelSwitcherScrollView_;
    }
    const std::shared_ptr<ui::Button>& upperArrowView() const { return upperArrowView_; }
    const std::shared_ptr<ui::Button>& lowerArrowView() const { return lowerArrowView_; }
    // The bordered frame around the built-in switcher (null while none is shown).
    const std::shared_ptr<ui::View>& levelSwitcherBorderView() const {
        return levelSwitcherBorderView_;
    }

    // --- ui::ScrollViewDelegate (the built-in switcher's scroll view)
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // --- The look
    const QVLLevelSwitcherLook& levelSwitcherLook() const { return levelSwitcherLook_; }
    std::int64_t systemIconPosition() const { return levelSwitcherLook_.systemIconPosition(); }
    void setSystemIconPosition(std::int64_t v) { levelSwitcherLook_.setSystemIconPosition(v); }
    std::int64_t levelSwitcherWidth() const { return levelSwitcherLook_.levelSwitcherWidth(); }
    void setLevelSwitcherWidth(std::int64_t v) { levelSwitcherLook_.setLevelSwitcherWidth(v); }
    std::int64_t levelSwitcherSegmentHeight() const {
        return levelSwitcherLook_.levelSwitcherSegmentHeight();
    }
    void setLevelSwitcherSegmentHeight(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherSegmentHeight(v);
    }
    std::int64_t levelSwitcherBorderWidth() const {
        return levelSwitcherLook_.levelSwitcherBorderWidth();
    }
    void setLevelSwitcherBorderWidth(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderWidth(v);
    }
    std::int64_t levelSwitcherLeftIconAlignment() const override {
        return levelSwitcherLook_.levelSwitcherLeftIconAlignment();
    }
    void setLevelSwitcherLeftIconAlignment(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherLeftIconAlignment(v);
    }
    std::int64_t levelSwitcherRightIconAlignment() const override {
        return levelSwitcherLook_.levelSwitcherRightIconAlignment();
    }
    void setLevelSwitcherRightIconAlignment(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherRightIconAlignment(v);
    }
    std::int64_t levelSwitcherRightMargin() const {
        return levelSwitcherLook_.levelSwitcherRightMargin();
    }
    void setLevelSwitcherRightMargin(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherRightMargin(v);
    }
    std::int64_t levelSwitcherTopMargin() const {
        return levelSwitcherLook_.levelSwitcherTopMargin();
    }
    void setLevelSwitcherTopMargin(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherTopMargin(v);
    }
    // The top margin that means: centred.
    static constexpr std::int64_t kLevelSwitcherMarginDefaultValue =
        kQVLLevelSwitcherMarginDefaultValue;
    std::int64_t levelSwitcherMarginDefaultValue() const {
        return kLevelSwitcherMarginDefaultValue;
    }

    using ColorString = std::optional<std::string>;
    ColorString levelSwitcherOnSelectionColor() const override {
        return levelSwitcherLook_.levelSwitcherOnSelectionColor();
    }
    void setLevelSwitcherOnSelectionColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOnSelectionColor(std::move(v));
    }
    ColorString levelSwitcherOffSelectionColor() const override {
        return levelSwitcherLook_.levelSwitcherOffSelectionColor();
    }
    void setLevelSwitcherOffSelectionColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOffSelectionColor(std::move(v));
    }
    ColorString levelSwitcherOnSelectionTextColor() const override {
        return levelSwitcherLook_.levelSwitcherOnSelectionTextColor();
    }
    void setLevelSwitcherOnSelectionTextColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOnSelectionTextColor(std::move(v));
    }
    ColorString levelSwitcherOffSelectionTextColor() const override {
        return levelSwitcherLook_.levelSwitcherOffSelectionTextColor();
    }
    void setLevelSwitcherOffSelectionTextColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOffSelectionTextColor(std::move(v));
    }
    ColorString levelSwitcherSegmentSeparationColor() const override {
        return levelSwitcherLook_.levelSwitcherSegmentSeparationColor();
    }
    void setLevelSwitcherSegmentSeparationColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherSegmentSeparationColor(std::move(v));
    }
    ColorString levelSwitcherBorderColor() const {
        return levelSwitcherLook_.levelSwitcherBorderColor();
    }
    void setLevelSwitcherBorderColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherBorderColor(std::move(v));
    }

    // Getters with a fallback (the rules live in QVLLevelSwitcherLook).
    std::int64_t levelSwitcherBorderRadius() const {
        return levelSwitcherLook_.levelSwitcherBorderRadius();
    }
    void setLevelSwitcherBorderRadius(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderRadius(v);
    }
    std::int64_t levelSwitcherBorderRadiusUpperRight() const {
        return levelSwitcherLook_.levelSwitcherBorderRadiusUpperRight();
    }
    void setLevelSwitcherBorderRadiusUpperRight(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderRadiusUpperRight(v);
    }
    std::int64_t levelSwitcherBorderRadiusUpperLeft() const {
        return levelSwitcherLook_.levelSwitcherBorderRadiusUpperLeft();
    }
    void setLevelSwitcherBorderRadiusUpperLeft(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderRadiusUpperLeft(v);
    }
    std::int64_t levelSwitcherBorderRadiusLowerRight() const {
        return levelSwitcherLook_.levelSwitcherBorderRadiusLowerRight();
    }
    void setLevelSwitcherBorderRadiusLowerRight(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderRadiusLowerRight(v);
    }
    std::int64_t levelSwitcherBorderRadiusLowerLeft() const {
        return levelSwitcherLook_.levelSwitcherBorderRadiusLowerLeft();
    }
    void setLevelSwitcherBorderRadiusLowerLeft(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherBorderRadiusLowerLeft(v);
    }
    gfx::ImagePtr levelSwitcherTargetIcon() const override {
        return levelSwitcherLook_.levelSwitcherTargetIcon();
    }
    void setLevelSwitcherTargetIcon(gfx::ImagePtr icon) {
        levelSwitcherLook_.setLevelSwitcherTargetIcon(std::move(icon));
    }
    ColorString levelSwitcherOnSelectionTargetIconColor() const override {
        return levelSwitcherLook_.levelSwitcherOnSelectionTargetIconColor();
    }
    void setLevelSwitcherOnSelectionTargetIconColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOnSelectionTargetIconColor(std::move(v));
    }
    ColorString levelSwitcherOffSelectionTargetIconColor() const override {
        return levelSwitcherLook_.levelSwitcherOffSelectionTargetIconColor();
    }
    void setLevelSwitcherOffSelectionTargetIconColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOffSelectionTargetIconColor(std::move(v));
    }
    ColorString levelSwitcherOnSelectionCurrentLevelIndicatorColor() const override {
        return levelSwitcherLook_.levelSwitcherOnSelectionCurrentLevelIndicatorColor();
    }
    void setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOnSelectionCurrentLevelIndicatorColor(std::move(v));
    }
    ColorString levelSwitcherOffSelectionCurrentLevelIndicatorColor() const override {
        return levelSwitcherLook_.levelSwitcherOffSelectionCurrentLevelIndicatorColor();
    }
    void setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(ColorString v) {
        levelSwitcherLook_.setLevelSwitcherOffSelectionCurrentLevelIndicatorColor(std::move(v));
    }
    std::int64_t levelSwitcherTargetIconPosition() const override {
        return levelSwitcherLook_.levelSwitcherTargetIconPosition();
    }
    void setLevelSwitcherTargetIconPosition(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherTargetIconPosition(v);
    }
    std::int64_t levelSwitcherCurrentLevelIndicatorPosition() const override {
        return levelSwitcherLook_.levelSwitcherCurrentLevelIndicatorPosition();
    }
    void setLevelSwitcherCurrentLevelIndicatorPosition(std::int64_t v) {
        levelSwitcherLook_.setLevelSwitcherCurrentLevelIndicatorPosition(v);
    }
    gfx::ImagePtr levelSwitcherCurrentLevelIndicatorIcon() const override {
        return levelSwitcherLook_.levelSwitcherCurrentLevelIndicatorIcon();
    }
    void setLevelSwitcherCurrentLevelIndicatorIcon(gfx::ImagePtr icon) {
        levelSwitcherLook_.setLevelSwitcherCurrentLevelIndicatorIcon(std::move(icon));
    }
    // The row titles' font; none stores the system font at the current size.
    gfx::Font levelSwitcherTitleFontAttribute() const override {
        return levelSwitcherLook_.levelSwitcherTitleFontAttribute();
    }
    void setLevelSwitcherTitleFontAttribute(const std::optional<gfx::Font>& font) {
        levelSwitcherLook_.setLevelSwitcherTitleFontAttribute(font);
    }
    std::string levelSwitcherTitleFont() const {
        return levelSwitcherLook_.levelSwitcherTitleFont();
    }
    // The font of that name at the current size; an unknown name gives the system font.
    void setLevelSwitcherTitleFont(const std::string& name) {
        levelSwitcherLook_.setLevelSwitcherTitleFont(name);
    }
    std::int64_t levelSwitcherTitleFontSize() const {
        return levelSwitcherLook_.levelSwitcherTitleFontSize();
    }
    void setLevelSwitcherTitleFontSize(std::int64_t size) {
        levelSwitcherLook_.setLevelSwitcherTitleFontSize(size);
    }
    // The host delegate's level for a row, when it answers.
    std::optional<std::int64_t> hostLevelNumberForLevelSwitcherItem(
        const QVLGenericSelectionItem& item) const override;

    // ---------------------------------------------------------------------------------
    // Map events (QVLIndoorMapCoreView+Events.cpp): the core's rules, then forwarding to
    // the host's `mapViewEventDelegate` under the same name.
    void mapViewWillMoveFromGesture(bool fromGesture) override;
    void mapViewDidChangeCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    void mapViewIdleAtCamera(const QVLIndoorMapSDKCameraWrapperPtr& camera) override;
    void mapViewDidTapAtCoordinate(cl::LocationCoordinate2D coordinate) override;
    void mapViewDidLongPressAtCoordinate(cl::LocationCoordinate2D coordinate) override;
    // Forwarded; the host's answer is not used: always "not handled".
    std::optional<bool> mapViewDidTapMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    void mapViewDidTapOverlay(const QVLIndoorMapSDKOverlayWrapperPtr& overlay) override;
    void mapViewDidBeginDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    void mapViewDidEndDraggingMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    void mapViewDidDragMarker(const QVLIndoorMapSDKMarkerWrapperPtr& marker) override;
    // Zoom limits, then plan bounds, with the adapter's current camera.
    void applyCameraRestRules(const QVLIndoorMapSDKCameraWrapperPtr& restingCamera);

    // --- QVLIndoorMapTilingHost (read by the engine adapter, possibly off the main thread)
    bool useBetaMapTilingInQuorvelEngine() const override;
    std::shared_ptr<QVLIndoorMapTilesFileLevelPlanHandler> currentTilesFileLevelPlanHandler()
        const override;

    // --- QVLGoogleMapsHost (read by the Google Maps adapters): the public view's Google
    // Maps delegate and its delegate's dash spans (QVLIndoorMapCoreView+GoogleMapsHost.cpp)
    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const override;
    std::optional<std::vector<GMSStyleSpanPtr>> googleMapsStyleSpansForPath(
        const GMSPathPtr& path, const std::vector<GMSStrokeStylePtr>& styles,
        const std::vector<double>& lengths, std::int64_t kind) const override;

    // --- ui::View
    void didMoveToWindow() override;

    // ---------------------------------------------------------------------------------
    // Upper layers. What the core calls but only the marker, position and navigation
    // layers implement; the versions here answer as if the layer were absent.
    virtual cl::LocationPtr lastCalculatedIndoorLocation() const { return nullptr; }
    virtual QVLIndoorMapSDKMarkerWrapperPtr positionMarker() const { return nullptr; }
    virtual void updatePositionMarkerIconWithState() {}
    virtual void setLevelNumberOnLastUpdate(std::int64_t level) {}
    virtual void newIndoorLocationCalculated(const cl::LocationPtr& location) {}
    virtual bool hasActiveNavigation() const { return false; }
    virtual void endNavigationMode() {}
    virtual std::vector<cl::LocationPtr> navigationTargets() const { return {}; }
    virtual void setNavigationTargets(const std::vector<cl::LocationPtr>& targets) {}
    // Starts navigation to a venue of the outside platform (the info sheet's button).
    virtual void setNavigationTargetVenueLocation(const TWGenericModelSQLitePtr& venueLocation) {}
    // The host delegate's text for the key, else the library's strings table, else the key.
    virtual std::string translateTurnByTurnString(const std::string& key);

  protected:
    // A shared pointer to this view as the core class.
    std::shared_ptr<QVLIndoorMapCoreView> sharedCoreView();
    // The host's event listener, or null.
    std::shared_ptr<QVLIndoorMapSDKEventDelegate> hostEventDelegate() const;

  private:
    void releaseCoreResources();
    void stopCameraAutomation();
    // The scale bar's views for a bar of `width` points with `text`.
    void drawMapScale(double width, const std::string& text);
    // Level switcher (QVLIndoorMapCoreView+LevelSwitcher.cpp).
    std::shared_ptr<ui::Button> makeLevelSwitcherArrow(const std::string& imageName,
                                                       void (QVLIndoorMapCoreView::*action)());
    void restoreLevelSwitcherMarks();
    double builtLevelSwitcherRowHeight() const;
    void performPickedLevelChange(std::int64_t level);
    // The current handler takes its plan off the map (QVLIndoorMapCoreView+MapInstance.cpp).
    void cleanUpCurrentLevelPlanHandler();
    void removeAdapterView();
    void applyZoomRestRule(const QVLIndoorMapSDKCameraWrapperPtr& camera, float zoom);
    bool applyZoomLimitsAtRest(const QVLIndoorMapSDKCameraWrapperPtr& camera);
    void applyPlanBoundsAtRest(const QVLIndoorMapSDKCameraWrapperPtr& camera,
                               const QVLIndoorMapSDKCameraWrapperPtr& restingCamera);
    double fitZoomForLevelPlan() const;

    std::weak_ptr<QVLWendmoorSettings> parentView_;
    bool tornDown_ = false;

    QVLIndoorMapSDKWrapperPtr mapViewWrapper_;
    std::shared_ptr<QVLIndoorMapCoreCameraUpdateHandler> cameraUpdateHandler_;
    std::shared_ptr<QVLMapDirectionHandler> mapDirectionHandler_;
    std::atomic<std::shared_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler>> currentLevelPlanHandler_;
    std::int64_t currentLevelNumber_ = -2147483647;

    cl::LocationCoordinate2D northEastLevelPlanCoordinate_{};
    cl::LocationCoordinate2D southWestLevelPlanCoordinate_{};
    float minZoomLevel_ = 16.0f;
    float maxZoomLevel_ = 20.0f;
    float defaultZoomLevel_ = 18.5f;
    bool fitToLevelPlanBounds_ = false;
    double maximumAllowedScrollingDistanceFromLevelPlanBounds_ = 0.0;
    cl::LocationCoordinate2D initialMapViewCameraTargetCoordinate_ =
        cl::kLocationCoordinate2DInvalid;
    float initialMapViewCameraZoomLevel_ = -1.0f;
    double initialMapViewCameraHeading_ = -1.0;
    cl::LocationCoordinate2D currentCameraTargetCoordinate_ = cl::kLocationCoordinate2DInvalid;
    float currentCameraZoomLevel_ = 0.0f;
    double currentCameraBearing_ = 0.0;
    bool mapViewHasInitialCameraPositionAlready_ = false;
    bool readyToAnimateCameraRotationAndViewingAngleUpdates_ = false;
    std::int64_t mapViewType_ = 0;
    bool enableAllIndoorMapContent_ = false;
    std::optional<std::string> savedMapviewBackgroundLayerColor_;

    bool enableMapRotation_ = false;
    bool enableViewAngleDeviceOrientationChange_ = false;
    bool displayMapAutorotationAndFollowModeButton_ = true;
    bool userIsInteractingWithMapView_ = false;
    bool priorMapAutorotationState_ = false;
    std::weak_ptr<ns::Timer> userMapInteractionTimeoutTimer_;
    std::weak_ptr<ns::Timer> restoreFollowModeTimer_;
    std::weak_ptr<ui::Button> mapAutorotationAndFollowModeButton_;
    std::weak_ptr<ui::LayoutConstraint> mapAutorotationAndFollowModeButtonTopConstraint_;
    std::shared_ptr<cm::MotionManager> motionManagerForViewingAngle_;

    bool displayMapDistanceScale_ = false;
    std::optional<cg::Color> mapScaleColor_;
    std::shared_ptr<ui::View> mapScaleView_;
    double lastMapScaleScreenpointWidth_ = 0.0;

    std::vector<std::shared_ptr<QVLGenericSelectionItem>> levels_;
    std::weak_ptr<QVLWendmoorLevelSwitcher> levelSwitcher_;
    bool enableLevelSwitcher_ = false;
    std::shared_ptr<EMVerticalSegmentedControl> internalLevelSwitcher_;
    std::shared_ptr<ui::ScrollView> levelSwitcherScrollView_;
    std::shared_ptr<ui::Button> upperArrowView_;
    std::shared_ptr<ui::Button> lowerArrowView_;
    std::shared_ptr<ui::View> levelSwitcherBorderView_;
    QVLLevelSwitcherLook levelSwitcherLook_;
    // The marks last given by the layers above (no level: no mark).
    std::int64_t levelSwitcherPositionMarkLevel_ = -2147483647;
    std::int64_t levelSwitcherTargetMarkLevel_ = -2147483647;
};
