#pragma once

#include <optional>
#include <string>

#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKTilesUrlLayerWrapper.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeModel.h"

// A level plan shown as tiles downloaded from URLs: a tile URL template, or a constructor
// that builds each tile's URL (the constructor wins).
class QVLWendmoorLevelPlanChangeTilesUrlModel : public QVLWendmoorLevelPlanChangeModel {
  public:
    static std::shared_ptr<QVLWendmoorLevelPlanChangeTilesUrlModel> create() {
        return std::make_shared<QVLWendmoorLevelPlanChangeTilesUrlModel>();
    }

    const std::optional<std::string>& absoluteTileBaseUrl() const { return absoluteTileBaseUrl_; }
    // Stores the template and refreshes the plan while it is shown.
    void setAbsoluteTileBaseUrl(std::optional<std::string> baseUrl);

    const QVLTilesUrlConstructor& tileUrlConstructor() const { return tileUrlConstructor_; }
    // Stores a copy and refreshes the plan while it is shown.
    void setTileUrlConstructor(QVLTilesUrlConstructor constructor);

  private:
    std::optional<std::string> absoluteTileBaseUrl_;
    QVLTilesUrlConstructor tileUrlConstructor_;
};
