#pragma once

#include "Platform/gfx/Image.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

// A level plan shown as one picture laid between the model's corners.
class QVLWendmoorLevelPlanChangeImageModel : public QVLWendmoorLevelPlanChangeModel {
  public:
    static std::shared_ptr<QVLWendmoorLevelPlanChangeImageModel> create() {
        return std::make_shared<QVLWendmoorLevelPlanChangeImageModel>();
    }

    const gfx::ImagePtr& levelPlanImage() const { return levelPlanImage_; }
    // Stores the picture and refreshes the plan while it is shown.
    void setLevelPlanImage(gfx::ImagePtr image);

    // Degrees the picture is turned; read when the model is shown.
    double levelPlanRotation() const { return levelPlanRotation_; }
    void setLevelPlanRotation(double degrees) { levelPlanRotation_ = degrees; }

  private:
    gfx::ImagePtr levelPlanImage_;
    double levelPlanRotation_ = 0.0;
};
