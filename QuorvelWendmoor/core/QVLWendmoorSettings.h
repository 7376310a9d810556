#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/View.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKEventDelegate.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreDelegate.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"

class GMSMapViewDelegate;
class QVLIndoorMapCoreView;

// The public view as the map-view chain sees it: the host's settings and delegates, which
// every layer reads through its `parentView`. QVLWendmoor, the view a host places, derives
// from it and adds the initialiser and the forwarding categories; keeping the settings here
// lets every layer read them without reaching up to the public view.
//
// The setters of the display and scrolling states, the rotation source and the gesture
// switch act on the internal view at once (when there is one). Main thread.
class QVLWendmoorSettings : public ui::View {
  public:
    // --- delegates (held weakly)
    // The host's delegate as the core calls it. The other layers find their part of the
    // same object with hostDelegateAs<Part>().
    std::shared_ptr<QVLIndoorMapCoreDelegate> quorvelMapViewDelegate() const {
        return quorvelMapViewDelegate_.lock();
    }
    // The host's delegate seen as one of the parts the layers declare; null when there is
    // no delegate or it does not implement that part.
    template <class Part>
    std::shared_ptr<Part> hostDelegateAs() const {
        return std::dynamic_pointer_cast<Part>(quorvelMapViewDelegate_.lock());
    }
    std::shared_ptr<QVLIndoorMapSDKEventDelegate> mapViewEventDelegate() const {
        return mapViewEventDelegate_.lock();
    }
    void setMapViewEventDelegate(const std::shared_ptr<QVLIndoorMapSDKEventDelegate>& d) {
        mapViewEventDelegate_ = d;
    }
    // The host's own delegate of the Google Maps SDK's map view (held weakly): the Google
    // Maps map adapter hands it every SDK callback before its own event.
    std::shared_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate() const {
        return googleMapsMapViewDelegate_.lock();
    }
    void setGoogleMapsMapViewDelegate(const std::shared_ptr<GMSMapViewDelegate>& d) {
        googleMapsMapViewDelegate_ = d;
    }

    // Runs inside the info sheet's show (true) and hide (false) animation.
    const std::function<void(bool)>& markerInfoBottomViewAnimationBlock() const {
        return markerInfoBottomViewAnimationBlock_;
    }
    void setMarkerInfoBottomViewAnimationBlock(std::function<void(bool)> block) {
        markerInfoBottomViewAnimationBlock_ = std::move(block);
    }

    // --- settings with side effects
    std::int64_t mapViewDisplayState() const { return mapViewDisplayState_; }
    // Leaving navigation (2) for another state ends an active navigation.
    void setMapViewDisplayState(std::int64_t state);
    std::int64_t mapViewScrollingState() const { return mapViewScrollingState_; }
    void setMapViewScrollingState(std::int64_t state);
    std::uint64_t mapRotationSource() const { return mapRotationSource_; }
    void setMapRotationSource(std::uint64_t source);
    bool suppressAllCameraAnimationsAndGestures() const {
        return suppressAllCameraAnimationsAndGestures_;
    }
    // Switches the gestures of the adapter present now; later adapters start with theirs on.
    void setSuppressAllCameraAnimationsAndGestures(bool suppress);

    // --- stored settings
    bool allowMapAutorotation() const { return allowMapAutorotation_; }
    void setAllowMapAutorotation(bool v) { allowMapAutorotation_ = v; }
    bool useDeviceCompassForBearing() const { return useDeviceCompassForBearing_; }
    void setUseDeviceCompassForBearing(bool v) { useDeviceCompassForBearing_ = v; }
    double mapMarkerRotationDuration() const { return mapMarkerRotationDuration_; }
    void setMapMarkerRotationDuration(double v) { mapMarkerRotationDuration_ = v; }
    bool shouldAutoRestoreFollowModeSettings() const {
        return shouldAutoRestoreFollowModeSettings_;
    }
    void setShouldAutoRestoreFollowModeSettings(bool v) {
        shouldAutoRestoreFollowModeSettings_ = v;
    }
    double autoRestoreFollowModeTimeout() const { return autoRestoreFollowModeTimeout_; }
    void setAutoRestoreFollowModeTimeout(double v) { autoRestoreFollowModeTimeout_ = v; }
    bool forceRestoreFollowMode() const { return forceRestoreFollowMode_; }
    void setForceRestoreFollowMode(bool v) { forceRestoreFollowMode_ = v; }
    bool ignoreLevelDifferenceForFollowModeRestore() const {
        return ignoreLevelDifferenceForFollowModeRestore_;
    }
    void setIgnoreLevelDifferenceForFollowModeRestore(bool v) {
        ignoreLevelDifferenceForFollowModeRestore_ = v;
    }
    bool showLowResolutionFallbackImage() const { return showLowResolutionFallbackImage_; }
    void setShowLowResolutionFallbackImage(bool v) { showLowResolutionFallbackImage_ = v; }
    std::int64_t lowResolutionFallbackImageDimension() const {
        return lowResolutionFallbackImageDimension_;
    }
    void setLowResolutionFallbackImageDimension(std::int64_t v) {
        lowResolutionFallbackImageDimension_ = v;
    }
    std::int64_t preferredLevelplanFormat() const { return preferredLevelplanFormat_; }
    void setPreferredLevelplanFormat(std::int64_t v) { preferredLevelplanFormat_ = v; }
    float clusteringMinimumOverlappingRatio() const { return clusteringMinimumOverlappingRatio_; }
    void setClusteringMinimumOverlappingRatio(float v) { clusteringMinimumOverlappingRatio_ = v; }
    bool addMarkerClusterCountIndicator() const { return addMarkerClusterCountIndicator_; }
    void setAddMarkerClusterCountIndicator(bool v) { addMarkerClusterCountIndicator_ = v; }
    bool useMetricDistanceUnits() const { return useMetricDistanceUnits_; }
    void setUseMetricDistanceUnits(bool v) { useMetricDistanceUnits_ = v; }
    bool displayTurnByTurnDisplay() const { return displayTurnByTurnDisplay_; }
    void setDisplayTurnByTurnDisplay(bool v) { displayTurnByTurnDisplay_ = v; }
    bool displayNavigationDisplay() const { return displayNavigationDisplay_; }
    void setDisplayNavigationDisplay(bool v) { displayNavigationDisplay_ = v; }
    bool showShadowsForTopAndBottomViews() const { return showShadowsForTopAndBottomViews_; }
    void setShowShadowsForTopAndBottomViews(bool v) { showShadowsForTopAndBottomViews_ = v; }
    // Hex colour string; none = not set.
    const std::optional<std::string>& shadowColorForTopAndBottomViews() const {
        return shadowColorForTopAndBottomViews_;
    }
    void setShadowColorForTopAndBottomViews(std::optional<std::string> v) {
        shadowColorForTopAndBottomViews_ = std::move(v);
    }
    bool useBetaMapTilingInQuorvelEngine() const { return useBetaMapTilingInQuorvelEngine_; }
    void setUseBetaMapTilingInQuorvelEngine(bool v) { useBetaMapTilingInQuorvelEngine_ = v; }

    // The internal view's current map adapter; null while the map instance is destroyed.
    QVLIndoorMapSDKWrapperPtr mapViewWrapper() const;

  protected:
    // The internal map view (the top of the chain) as the core sees it; held weakly, the
    // view hierarchy owns it.
    std::shared_ptr<QVLIndoorMapCoreView> internalView() const { return internalView_.lock(); }
    void setInternalView(const std::shared_ptr<QVLIndoorMapCoreView>& view) {
        internalView_ = view;
    }
    // Stores the host's delegate; the public view hands it over as a whole.
    void setHostDelegate(const std::shared_ptr<QVLIndoorMapCoreDelegate>& d) {
        quorvelMapViewDelegate_ = d;
    }

  private:
    std::weak_ptr<QVLIndoorMapCoreView> internalView_;
    std::weak_ptr<QVLIndoorMapCoreDelegate> quorvelMapViewDelegate_;
    std::weak_ptr<QVLIndoorMapSDKEventDelegate> mapViewEventDelegate_;
    std::weak_ptr<GMSMapViewDelegate> googleMapsMapViewDelegate_;
    std::function<void(bool)> markerInfoBottomViewAnimationBlock_;

    std::int64_t mapViewDisplayState_ = QVLWendmoorDisplayStateMapOnly;
    std::int64_t mapViewScrollingState_ = QVLWendmoorScrollingStateFollow;
    std::uint64_t mapRotationSource_ = 0;
    bool suppressAllCameraAnimationsAndGestures_ = false;
    bool allowMapAutorotation_ = false;
    bool useDeviceCompassForBearing_ = false;
    double mapMarkerRotationDuration_ = 0.0;
    bool shouldAutoRestoreFollowModeSettings_ = false;
    double autoRestoreFollowModeTimeout_ = 0.0;
    bool forceRestoreFollowMode_ = false;
    bool ignoreLevelDifferenceForFollowModeRestore_ = false;
    bool showLowResolutionFallbackImage_ = false;
    std::int64_t lowResolutionFallbackImageDimension_ = 0;
    std::int64_t preferredLevelplanFormat_ = QVLLevelplanFormatAutomatic;
    float clusteringMinimumOverlappingRatio_ = 0.0f;
    bool addMarkerClusterCountIndicator_ = false;
    bool useMetricDistanceUnits_ = false;
    bool displayTurnByTurnDisplay_ = false;
    bool displayNavigationDisplay_ = false;
    bool showShadowsForTopAndBottomViews_ = false;
    std::optional<std::string> shadowColorForTopAndBottomViews_;
    bool useBetaMapTilingInQuorvelEngine_ = false;
};
