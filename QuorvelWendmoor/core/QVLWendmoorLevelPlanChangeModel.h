#pragma once

#include <cstdint>
#include <memory>

#include "Platform/cl/LocationCoordinate2D.h"

class QVLIndoorMapCoreLevelPlanAbstractHandler;

// How the camera behaves when a level plan is shown.
using QVLLevelPlanFittingBehaviour = int64_t;
// Keep the camera where it is.
inline constexpr QVLLevelPlanFittingBehaviour QVLLevelPlanFittingBehaviourKeepCamera = 0;
// Zoom so that the plan's corners fit the view.
inline constexpr QVLLevelPlanFittingBehaviour QVLLevelPlanFittingBehaviourFitBounds = 1;
// Fit only while the map has no camera position yet.
inline constexpr QVLLevelPlanFittingBehaviour QVLLevelPlanFittingBehaviourFitIfNoCamera = 2;

// What the map shows for one level: the level number, where the plan lies and how the
// camera is to behave. The kinds (picture, URL tiles, MBTiles file) add the plan itself;
// a plain model carries only parameters (level loading copies them into the model it
// builds). While a handler shows a model, the model knows that handler (weakly) and asks
// it to refresh when the plan content changes.
class QVLWendmoorLevelPlanChangeModel {
  public:
    QVLWendmoorLevelPlanChangeModel() = default;
    virtual ~QVLWendmoorLevelPlanChangeModel() = default;
    QVLWendmoorLevelPlanChangeModel(const QVLWendmoorLevelPlanChangeModel&) = delete;
    QVLWendmoorLevelPlanChangeModel& operator=(const QVLWendmoorLevelPlanChangeModel&) = delete;

    static std::shared_ptr<QVLWendmoorLevelPlanChangeModel> create() {
        return std::make_shared<QVLWendmoorLevelPlanChangeModel>();
    }

    int64_t levelNumber() const { return levelNumber_; }
    void setLevelNumber(int64_t levelNumber) { levelNumber_ = levelNumber; }

    cl::LocationCoordinate2D northEastLevelPlanCoordinate() const { return northEast_; }
    void setNorthEastLevelPlanCoordinate(cl::LocationCoordinate2D c) { northEast_ = c; }
    cl::LocationCoordinate2D southWestLevelPlanCoordinate() const { return southWest_; }
    void setSouthWestLevelPlanCoordinate(cl::LocationCoordinate2D c) { southWest_ = c; }

    // QVLLevelPlanFittingBehaviour; values other than 0, 1 and 2 count as 2 when shown.
    QVLLevelPlanFittingBehaviour levelPlanFittingBehaviour() const { return fitting_; }
    void setLevelPlanFittingBehaviour(QVLLevelPlanFittingBehaviour behaviour) {
        fitting_ = behaviour;
    }
    // True exactly while the behaviour is FitBounds; writing sets FitBounds or KeepCamera.
    bool fitToLevelPlanBounds() const { return fitting_ == QVLLevelPlanFittingBehaviourFitBounds; }
    void setFitToLevelPlanBounds(bool fit) {
        fitting_ =
            fit ? QVLLevelPlanFittingBehaviourFitBounds : QVLLevelPlanFittingBehaviourKeepCamera;
    }

    // Camera target for the new plan; the invalid coordinate for none.
    cl::LocationCoordinate2D initialMapViewCameraTargetCoordinate() const { return initialTarget_; }
    void setInitialMapViewCameraTargetCoordinate(cl::LocationCoordinate2D c) { initialTarget_ = c; }
    // Camera zoom for the new plan; negative (or NaN) for none.
    float initialMapViewZoom() const { return initialZoom_; }
    void setInitialMapViewZoom(float zoom) { initialZoom_ = zoom; }

    // The scrolling state the public view takes when the plan is shown; -1 leaves it.
    int64_t scrollingStateAfterLevelChange() const { return scrollingStateAfterLevelChange_; }
    void setScrollingStateAfterLevelChange(int64_t state) {
        scrollingStateAfterLevelChange_ = state;
    }

    // The handler showing this model, set by the handler; null while not shown.
    std::shared_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> handler() const {
        return handler_.lock();
    }
    void setHandler(const std::weak_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler>& handler) {
        handler_ = handler;
    }

  protected:
    // Asks the handler to refresh its plan while it shows this model; nothing otherwise.
    void refreshShownLevelPlan() const;

  private:
    int64_t levelNumber_ = 0;
    cl::LocationCoordinate2D northEast_{};
    cl::LocationCoordinate2D southWest_{};
    QVLLevelPlanFittingBehaviour fitting_ = QVLLevelPlanFittingBehaviourKeepCamera;
    cl::LocationCoordinate2D initialTarget_ = cl::kLocationCoordinate2DInvalid;
    float initialZoom_ = -1.0f;
    int64_t scrollingStateAfterLevelChange_ = -1;
    std::weak_ptr<QVLIndoorMapCoreLevelPlanAbstractHandler> handler_;
};

using QVLWendmoorLevelPlanChangeModelPtr = std::shared_ptr<QVLWendmoorLevelPlanChangeModel>;
