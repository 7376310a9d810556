/*
 * Holds a snapshot of sixteen appearance globals: fourteen are kept as optional strings and two,
 * the path stroke width and the table font size, as floats. The constructor reads every global
 * once into its member, and the destructor writes every member back. This means the values
 * restored are whatever the globals held when the guard was made. Copying is deleted, so each
 * snapshot is written back exactly once.
 */
#pragma once

#include <optional>
#include <string>

#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"

// Saves the global look and puts it back, so a test that changes it leaves the next
// test with the values at load.
class AppearanceGlobalsGuard {
  public:
    // Make the guard before the test changes any appearance global; a change made earlier becomes
    // part of the snapshot and is kept after the test.
    AppearanceGlobalsGuard()
        : general_(kQVLWendmoorAppearanceGeneralColor),
          strokeWidth_(kQVLWendmoorAppearanceNavigationPathStrokeWith),
          detailBackground_(kQVLWendmoorAppearanceDetailViewsBackgroundColor),
          detailText_(kQVLWendmoorAppearanceDetailViewsViewTextColor),
          fontSize_(kQVLWendmoorAppearanceTableViewFontSize),
          fontName_(kQVLWendmoorAppearanceTableViewFontName),
          positionMarker_(kQVLWendmoorAppearancePositionMarkerColor),
          accuracyCircle_(kQVLWendmoorAppearancePositionAccuracyCircleColor),
          path_(kQVLWendmoorAppearanceNavigationPathColor),
          arrow_(kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor),
          levelChange_(kQVLWendmoorAppearanceNavigationLevelChangeIconColor),
          accent_(kQVLWendmoorAppearanceDetailViewsViewAccentColor),
          popupBackground_(kQVLWendmoorAppearanceSelectionPopupBackgroundColor),
          popupItem_(kQVLWendmoorAppearanceSelectionPopupItemColor),
          bar_(kQVLWendmoorAppearanceNavigationBarColor),
          barText_(kQVLWendmoorAppearanceNavigationBarTextColor) {}

    // Every global is written back, including ones the test never touched. As a destructor this
    // also runs when a failing ASSERT returns from the test body early.
    ~AppearanceGlobalsGuard() {
        kQVLWendmoorAppearanceGeneralColor = general_;
        kQVLWendmoorAppearanceNavigationPathStrokeWith = strokeWidth_;
        kQVLWendmoorAppearanceDetailViewsBackgroundColor = detailBackground_;
        kQVLWendmoorAppearanceDetailViewsViewTextColor = detailText_;
        kQVLWendmoorAppearanceTableViewFontSize = fontSize_;
        kQVLWendmoorAppearanceTableViewFontName = fontName_;
        kQVLWendmoorAppearancePositionMarkerColor = positionMarker_;
        kQVLWendmoorAppearancePositionAccuracyCircleColor = accuracyCircle_;
        kQVLWendmoorAppearanceNavigationPathColor = path_;
        kQVLWendmoorAppearanceNavigationTurnByTurnArrowColor = arrow_;
        kQVLWendmoorAppearanceNavigationLevelChangeIconColor = levelChange_;
        kQVLWendmoorAppearanceDetailViewsViewAccentColor = accent_;
        kQVLWendmoorAppearanceSelectionPopupBackgroundColor = popupBackground_;
        kQVLWendmoorAppearanceSelectionPopupItemColor = popupItem_;
        kQVLWendmoorAppearanceNavigationBarColor = bar_;
        kQVLWendmoorAppearanceNavigationBarTextColor = barText_;
    }

    // A copy would write the same snapshot back a second time when it is destroyed, undoing
    // changes made after the first guard ended.
    AppearanceGlobalsGuard(const AppearanceGlobalsGuard&) = delete;
    AppearanceGlobalsGuard& operator=(const AppearanceGlobalsGuard&) = delete;

  private:
    // Members are initialised in this declaration order, which the constructor's list follows one
    // for one.
    std::optional<std::string> general_;
    // The stroke width and font size are plain floats with no empty state; every other member can
    // hold no value.
    float strokeWidth_;
    std::optional<std::string> detailBackground_;
    std::optional<std::string> detailText_;
    float fontSize_;
    std::optional<std::string> fontName_;
    std::optional<std::string> positionMarker_;
    std::optional<std::string> accuracyCircle_;
    std::optional<std::string> path_;
    std::optional<std::string> arrow_;
    std::optional<std::string> levelChange_;
    std::optional<std::string> accent_;
    std::optional<std::string> popupBackground_;
    std::optional<std::string> popupItem_;
    std::optional<std::string> bar_;
    std::optional<std::string> barText_;
};
