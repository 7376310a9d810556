#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Outside/TarnwickSDK/Behaviour.h"
#include "Outside/TarnwickSDK/ResourceFolder.h"
#include "Outside/TarnwickSDK/VenueData.h"
#include "Outside/TarnwickSDK/WalkingGraph.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

namespace tarnwick {

class Controller;

// A loaded venue: the validated file content, its folder, the model store's models in
// file order, the level-plan models and the walking graph. Immutable and shared, so a
// route or picture request keeps working on the venue it started with even when another
// venue is loaded meanwhile.
class Venue {
  public:
    Venue(VenueData data, const std::filesystem::path& folder,
          std::shared_ptr<const Behaviour> behaviour, std::weak_ptr<Controller> controller);
    Venue(const Venue&) = delete;
    Venue& operator=(const Venue&) = delete;

    const VenueData& data() const { return data_; }
    const ResourceFolder& folder() const { return folder_; }
    const WalkingGraph& graph() const { return graph_; }
    int64_t rootScopeId() const { return data_.rootScopeId; }

    // The models of a type in the store's (the file's) order.
    std::vector<TWGenericModelSQLitePtr> models(std::string_view type) const;
    // One level-plan model per level, in the store's order.
    const std::vector<TWSDKLevelPlanModelPtr>& levelPlanModels() const { return levelPlans_; }

    // The tile URL template of the level whose plan has this tile file (or, without a
    // tile file, this picture): a "file://" URL into the venue folder, or the file's
    // http(s) URL. nullopt when the level has no template.
    std::optional<std::string> tilesUrlPattern(std::string_view relativeTilesUrl,
                                               std::string_view relativeImageUrl) const;

  private:
    using CategoryModels = std::vector<std::pair<std::string, TWGenericModelSQLitePtr>>;

    void buildModels(const std::shared_ptr<const Behaviour>& behaviour,
                     const std::weak_ptr<Controller>& controller);
    void buildLevels(const std::shared_ptr<const Behaviour>& behaviour,
                     const std::weak_ptr<Controller>& controller);
    CategoryModels buildCategories(const std::shared_ptr<const Behaviour>& behaviour);
    static TWGenericModelSQLitePtr buildLocation(const VenueRecord& venue,
                                                 const VenueLocationData& location,
                                                 const std::shared_ptr<const Behaviour>& behaviour);
    void buildVenues(const CategoryModels& categories,
                     const std::shared_ptr<const Behaviour>& behaviour);
    void buildNavigationPoints(const std::shared_ptr<const Behaviour>& behaviour);
    void add(const std::string& type, TWGenericModelSQLitePtr model);

    VenueData data_;
    ResourceFolder folder_;
    WalkingGraph graph_;
    std::vector<std::pair<std::string, std::vector<TWGenericModelSQLitePtr>>> modelsByType_;
    std::vector<TWSDKLevelPlanModelPtr> levelPlans_;
};

}  // namespace tarnwick
