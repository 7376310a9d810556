// Level change and level loading of the core view: the innermost link of the level-plan
// chain (handler choice by the model's kind) and the loading of levels from the outside
// platform.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "Platform/ns/URL.h"
#include "QuorvelWendmoor/adapters/QVLGoogleMapsMapWrapper.h"
#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanImageModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesFileModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreLevelPlanTilesUrlModelHandler.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView+LevelChange.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreView.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeImageModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesFileModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorLevelPlanChangeTilesUrlModel.h"
#include "QuorvelWendmoor/core/QVLWendmoorSettings.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKModelStore.h"
#include "QuorvelWendmoor/core/outside/TarnwickSDKController.h"

namespace {

using Handler = QVLIndoorMapCoreLevelPlanAbstractHandler;

// Tests the handler's dynamic type against the wanted class. A null handler gives false for every
// class, and a value outside the three cases falls through to false.
bool handlerIsOfClass(const std::shared_ptr<Handler>& handler, QVLLevelPlanHandlerClass cls) {
    switch (cls) {
        case QVLLevelPlanHandlerClass::Image:
            return dynamic_cast<QVLIndoorMapCoreLevelPlanImageModelHandler*>(handler.get());
        case QVLLevelPlanHandlerClass::TilesUrl:
            return dynamic_cast<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler*>(handler.get());
        case QVLLevelPlanHandlerClass::TilesFile:
            return dynamic_cast<QVLIndoorMapCoreLevelPlanTilesFileModelHandler*>(handler.get());
    }
    return false;
}

// Builds a new handler of the given class; a value outside the three cases gives nullptr.
std::shared_ptr<Handler> makeHandlerOfClass(QVLLevelPlanHandlerClass cls) {
    switch (cls) {
        case QVLLevelPlanHandlerClass::Image:
            return std::make_shared<QVLIndoorMapCoreLevelPlanImageModelHandler>();
        case QVLLevelPlanHandlerClass::TilesUrl:
            return std::make_shared<QVLIndoorMapCoreLevelPlanTilesUrlModelHandler>();
        case QVLLevelPlanHandlerClass::TilesFile:
            return std::make_shared<QVLIndoorMapCoreLevelPlanTilesFileModelHandler>();
    }
    return nullptr;
}

// The model's dynamic type is tested in the order Image, TilesUrl, TilesFile, and the first match
// wins. A model of none of these kinds gives nullopt.
std::optional<QVLLevelPlanHandlerClass> handlerClassForModel(
    const QVLWendmoorLevelPlanChangeModel& model) {
    if (dynamic_cast<const QVLWendmoorLevelPlanChangeImageModel*>(&model)) {
        return QVLLevelPlanHandlerClass::Image;
    }
    if (dynamic_cast<const QVLWendmoorLevelPlanChangeTilesUrlModel*>(&model)) {
        return QVLLevelPlanHandlerClass::TilesUrl;
    }
    if (dynamic_cast<const QVLWendmoorLevelPlanChangeTilesFileModel*>(&model)) {
        return QVLLevelPlanHandlerClass::TilesFile;
    }
    return std::nullopt;
}

// Wraps a bare fitting number in a change model, for the overloads that take a number instead of
// parameters.
std::shared_ptr<QVLWendmoorLevelPlanChangeModel> parametersWithFitting(int64_t fitting) {
    auto parameters = QVLWendmoorLevelPlanChangeModel::create();
    parameters->setLevelPlanFittingBehaviour(fitting);
    return parameters;
}

// Replaces every occurrence of the placeholder. For example, "a%x%b%x%" with "12" becomes
// "a12b12".
void replaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// The shortest decimal form that reads back as the same double ("5", "-1", "0.5").
std::string shortestDecimal(double value) {
    // to_chars without a format gives the shortest form that reads back exactly; 64 characters
    // hold any double.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Tells the host of a level chosen through level loading: as a switcher selection when
// it listens for those, else as a detected level change.
void reportLevelSelection(const std::shared_ptr<QVLWendmoorSettings>& parent, int64_t level) {
    // Without a parent or a delegate the report is dropped.
    auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    if (!delegate) {
        return;
    }
    // At most one callback is made, and switcher selection wins; a delegate answering to neither
    // hears nothing.
    if (delegate->respondsToUserDidSelectLevelViaLevelSwitcher()) {
        delegate->userDidSelectLevelViaLevelSwitcher(level);
    } else if (delegate->respondsToDetectedLevelChangeToNewLevel()) {
        delegate->detectedLevelChangeToNewLevel(level);
    }
}

// Fills the switcher with the platform's levels, then loads the default level and tells
// the host.
void applyLevelsFromTarnwick(const std::shared_ptr<QVLIndoorMapCoreView>& self,
                             const std::vector<TWSDKLevelPlanModelPtr>& levels, bool useLevelNames,
                             bool sortDescending, std::int64_t defaultLevel,
                             const std::function<void()>& completion) {
    // The new items go in first, so the switcher that is re-enabled next shows them.
    self->setLevels(QVLLevelSelectionItems(levels, useLevelNames, sortDescending));
    if (self->enableLevelSwitcher()) {
        self->setEnableLevelSwitcher(true);  // re-applies the switcher with the new levels
    }
    // When no default level is asked for, the completion runs at once and no level is loaded or
    // reported.
    if (defaultLevel == kQVLWendmoorInvalidLevelNumber) {
        if (completion) {
            completion();
        }
        return;
    }
    // Held weakly, because the switch finishes later: if the view is gone by then, the report is
    // skipped but the completion still runs.
    std::weak_ptr<QVLIndoorMapCoreView> weakSelf = self;
    auto reportThenComplete = [weakSelf, defaultLevel, completion] {
        if (auto view = weakSelf.lock()) {
            // The number asked for: for the default level the host hears the default
            // level's own constant, not the number of the level that was picked.
            reportLevelSelection(view->parentView(), defaultLevel);
        }
        if (completion) {
            completion();
        }
    };
    // When the platform cannot begin the switch (no controller, no scope or no matching level),
    // the report and the completion run at once, so the caller is not left waiting in that case.
    if (!self->tryToPerformTarnwickLevelSwitch(
            defaultLevel, parametersWithFitting(QVLLevelPlanFittingBehaviourFitIfNoCamera),
            reportThenComplete)) {
        reportThenComplete();
    }
}

}  // namespace

// --- form choice and level tile URLs --------------------------------------------------

QVLLevelPlanForm QVLChooseLevelPlanForm(const QVLLevelPlanFormChoiceInputs& in) {
    // Checks run in order and the first match wins. Without a tile pattern, or with an adapter
    // that takes neither tile form, the plan is an image.
    if (!in.hasTilesUrlPattern || (!in.supportsTileFiles && !in.supportsTileUrls)) {
        return QVLLevelPlanForm::Image;
    }
    // An adapter with ground overlays honours an image preference even when tiles are possible.
    if (in.supportsGroundOverlays && in.preferredLevelplanFormat == QVLLevelplanFormatImage) {
        return QVLLevelPlanForm::Image;
    }
    // Here tiles are possible but URLs are not, so only tile files remain.
    if (!in.supportsTileUrls) {
        return QVLLevelPlanForm::TilesFile;
    }
    // A file preference is kept unless the adapter is Google Maps and the host serves no sync tile
    // layer. Example: a Google Maps adapter, files preferred and the host lacking that layer gives
    // TilesUrl.
    if (in.preferredLevelplanFormat == QVLLevelplanFormatTilesFile &&
        (!in.adapterIsGoogleMaps || in.hostServesGoogleMapsSyncTileLayer)) {
        return QVLLevelPlanForm::TilesFile;
    }
    return QVLLevelPlanForm::TilesUrl;
}

// The closure owns its copy of the pattern, and each call fills in %zoom%, %x% and %y% for one
// tile.
QVLTilesUrlConstructor QVLLevelTileUrlConstructor(std::string pattern) {
    return [pattern = std::move(pattern)](uint64_t x, uint64_t y,
                                          uint64_t zoom) -> std::shared_ptr<const ns::URL> {
        std::string text = pattern;
        replaceAll(text, "%zoom%", std::to_string(zoom));
        replaceAll(text, "%x%", std::to_string(x));
        // Rows counted from the south, as the platform's tile servers number them.
        double southRow = std::pow(2.0, static_cast<double>(zoom)) - 1.0 - static_cast<double>(y);
        replaceAll(text, "%y%", shortestDecimal(southRow));
        auto url = ns::URL::withString(text);
        // A string that does not parse as a URL gives nullptr for that tile.
        return url ? std::make_shared<const ns::URL>(*url) : nullptr;
    };
}

// --- handler choice -------------------------------------------------------------------

void QVLIndoorMapCoreView::setLevelPlanHandlerWithClass(QVLLevelPlanHandlerClass handlerClass) {
    // A handler already of the wanted class is kept, with its state and its shown plan.
    auto current = currentLevelPlanHandler();
    if (current && handlerIsOfClass(current, handlerClass)) {
        return;
    }
    // Cleanup comes first, then the view drops the handler, then pending transitions finish. Their
    // completions therefore run while the view no longer points at the old handler.
    if (current) {
        current->cleanUpHandler();
    }
    setCurrentLevelPlanHandler(nullptr);
    if (current) {
        // A fade of the dropped handler is cut short: its shows' completions run now,
        // before the next show goes on, instead of never.
        current->completePendingTransitions();
    }
    auto handler = makeHandlerOfClass(handlerClass);
    // The handler is linked to the view before it becomes the current one.
    handler->setQuorvelMapView(sharedCoreView());
    setCurrentLevelPlanHandler(handler);
}

void QVLIndoorMapCoreView::setLevelPlanWithLevelPlanChangeModel(
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& model,
    std::function<void()> completion) {
    // A null model or one of no known kind returns here, and the completion is not called.
    auto handlerClass = model ? handlerClassForModel(*model) : std::nullopt;
    if (!handlerClass) {
        return;  // not a plan of any kind: nothing to show
    }
    setLevelPlanHandlerWithClass(*handlerClass);
    // The model and the completion go to the handler that is current after the class switch.
    if (auto handler = currentLevelPlanHandler()) {
        handler->setLevelPlanWithLevelPlanChangeModel(model, std::move(completion));
    }
    // The switcher is refreshed only when it is enabled, after the plan has been handed on.
    if (enableLevelSwitcher()) {
        updateLevelSwitcher();
    }
}

// --- level loading --------------------------------------------------------------------

bool QVLIndoorMapCoreView::loadLevelWithLevelNumber(std::int64_t level,
                                                    std::int64_t fittingBehaviour,
                                                    std::function<void()> completion) {
    // The fitting number travels in an otherwise default parameters model.
    return loadLevelWithLevelNumber(level, parametersWithFitting(fittingBehaviour),
                                    std::move(completion));
}

bool QVLIndoorMapCoreView::loadLevelWithLevelNumber(
    std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
    std::function<void()> completion) {
    std::weak_ptr<QVLIndoorMapCoreView> weakSelf = sharedCoreView();
    // The caller's completion runs first. Then the host is told the level number that was asked
    // for, which is skipped if the view is gone.
    auto reportingCompletion = [weakSelf, level, completion = std::move(completion)] {
        if (completion) {
            completion();
        }
        auto self = weakSelf.lock();
        auto delegate =
            self && self->parentView() ? self->parentView()->quorvelMapViewDelegate() : nullptr;
        if (delegate && delegate->respondsToDetectedLevelChangeToNewLevel()) {
            delegate->detectedLevelChangeToNewLevel(level);
        }
    };
    // False means no switch began, and then neither the completion nor the report runs.
    return tryToPerformTarnwickLevelSwitch(level, parameters, reportingCompletion);
}

void QVLIndoorMapCoreView::performLevelSwitchWithModel(const TWSDKLevelPlanModelPtr& model,
                                                       std::int64_t fittingBehaviour,
                                                       std::function<void()> completion) {
    performLevelSwitchWithModel(model, parametersWithFitting(fittingBehaviour),
                                std::move(completion));
}

void QVLIndoorMapCoreView::performLevelSwitchWithModel(
    const TWSDKLevelPlanModelPtr& levelPlan,
    const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& givenParameters,
    std::function<void()> completion) {
    // Without a plan or the published controller class nothing happens, and the completion is not
    // called.
    if (!levelPlan || !TarnwickSDKController::publishedClass()) {
        return;
    }
    // Missing parameters fall back to a default model, so the reads below always have an object.
    auto parameters = givenParameters ? givenParameters : QVLWendmoorLevelPlanChangeModel::create();
    auto adapter = mapViewWrapper();
    if (!adapter) {
        return;
    }
    auto parent = parentView();
    auto delegate = parent ? parent->quorvelMapViewDelegate() : nullptr;
    QVLLevelPlanFormChoiceInputs inputs;
    inputs.supportsGroundOverlays = adapter->supportsGroundOverlays();
    inputs.supportsTileFiles = adapter->supportsTileFiles();
    inputs.supportsTileUrls = adapter->supportsTileUrls();
    // An adapter with none of the three abilities can show no form of plan.
    if (!inputs.supportsGroundOverlays && !inputs.supportsTileFiles && !inputs.supportsTileUrls) {
        return;
    }
    std::optional<std::string> pattern;
    if (levelPlan->respondsToLevelPlanTilesUrlPattern()) {
        pattern = levelPlan->levelPlanTilesUrlPattern();
    }
    inputs.hasTilesUrlPattern = pattern.has_value();
    // Without a parent the preference is 0.
    inputs.preferredLevelplanFormat = parent ? parent->preferredLevelplanFormat() : 0;
    inputs.adapterIsGoogleMaps = dynamic_cast<QVLGoogleMapsMapWrapper*>(adapter.get()) != nullptr;
    inputs.hostServesGoogleMapsSyncTileLayer =
        delegate && delegate->respondsToGoogleMapsSyncTileLayerForLevelChangeModel();
    auto form = QVLChooseLevelPlanForm(inputs);

    // Exactly one typed pointer is set, the one for the chosen form; the base pointer shares its
    // object.
    std::shared_ptr<QVLWendmoorLevelPlanChangeModel> model;
    std::shared_ptr<QVLWendmoorLevelPlanChangeImageModel> imageModel;
    std::shared_ptr<QVLWendmoorLevelPlanChangeTilesUrlModel> urlModel;
    std::shared_ptr<QVLWendmoorLevelPlanChangeTilesFileModel> fileModel;
    switch (form) {
        case QVLLevelPlanForm::Image:
            model = imageModel = QVLWendmoorLevelPlanChangeImageModel::create();
            break;
        case QVLLevelPlanForm::TilesUrl:
            model = urlModel = QVLWendmoorLevelPlanChangeTilesUrlModel::create();
            break;
        case QVLLevelPlanForm::TilesFile:
            model = fileModel = QVLWendmoorLevelPlanChangeTilesFileModel::create();
            break;
    }
    // The plan supplies the level number and corners; the parameters supply fitting, zoom, camera
    // target and scrolling state.
    model->setLevelNumber(levelPlan->levelNumber());
    model->setSouthWestLevelPlanCoordinate(levelPlan->southWestCorner());
    model->setNorthEastLevelPlanCoordinate(levelPlan->northEastCorner());
    model->setLevelPlanFittingBehaviour(parameters->levelPlanFittingBehaviour());
    model->setInitialMapViewZoom(parameters->initialMapViewZoom());
    model->setInitialMapViewCameraTargetCoordinate(
        parameters->initialMapViewCameraTargetCoordinate());
    model->setScrollingStateAfterLevelChange(parameters->scrollingStateAfterLevelChange());

    // Only for the first plan are the corners stored on the view and the camera set to the view's
    // default position for the plan.
    if (!mapViewHasInitialCameraPositionAlready()) {
        // A first plan: the camera jumps onto it before anything is shown.
        setNorthEastLevelPlanCoordinate(levelPlan->northEastCorner());
        setSouthWestLevelPlanCoordinate(levelPlan->southWestCorner());
        adapter->setCamera(defaultCameraPositionForLevelPlan());
    }

    // Platform answers may come on any thread; they fill the model on the main thread.
    // An answer given inside the request call (on the main thread) fills the model
    // before it is shown; a later one refreshes the shown plan through the model. Every
    // answer counts as loaded, "no picture" or "no file" too: the platform has answered,
    // so no placeholder is put up for it. An empty answer leaves the model (and a
    // placeholder already shown) as it is.
    auto loaded = std::make_shared<std::atomic<bool>>(false);
    if (imageModel) {
        levelPlan->requestLevelPlanImageWithMaximumDimensionInPixel(
            kQVLWendmoorLevelplanDimension, [imageModel, loaded](gfx::ImagePtr image) {
                Handler::performOnMainThread([imageModel, loaded, image] {
                    if (image) {
                        imageModel->setLevelPlanImage(image);
                    }
                    loaded->store(true);
                });
            });
    } else if (urlModel) {
        // Needs no request: the URL form is chosen only when a pattern exists, and tile URLs are
        // built from it on demand.
        urlModel->setTileUrlConstructor(QVLLevelTileUrlConstructor(*pattern));
    } else if (fileModel) {
        levelPlan->requestLevelPlanTilesFileWithCompletionBlock(
            [fileModel, loaded](const std::optional<std::string>& path) {
                Handler::performOnMainThread([fileModel, loaded, path] {
                    if (path) {
                        fileModel->setAbsoluteMbTilesFilePath(path);
                    }
                    loaded->store(true);
                });
            });
    }
    // Through the view itself, so the upper layers' overrides run first.
    setLevelPlanWithLevelPlanChangeModel(model, std::move(completion));

    // This is read after the plan has been handed on, so only an answer given during the request
    // stops the placeholder. URL plans never set the flag, so for them the setting alone decides.
    if (!loaded->load() && parent && parent->showLowResolutionFallbackImage()) {
        if (auto handler = currentLevelPlanHandler()) {
            handler->addTemporaryLowResolutionLevelplan(levelPlan);
        }
    }
}

bool QVLIndoorMapCoreView::tryToPerformTarnwickLevelSwitch(
    std::int64_t level, const std::shared_ptr<QVLWendmoorLevelPlanChangeModel>& parameters,
    std::function<void()> completion) {
    // Returns false, with no completion, unless a controller with a positive root scope and both
    // published classes exist.
    auto controller = TarnwickSDKController::sharedInstance();
    auto modelClass = TWGenericModelSQLite::publishedClass();
    auto levelPlanClass = TWSDKLevelPlanModel::publishedClass();
    if (!controller || controller->currentRootScopeId() <= 0 || !modelClass || !levelPlanClass) {
        return false;
    }
    auto levelModels = TWSDKModelStore::modelsForType(modelClass->modelTypeLevel(), nullptr,
                                                      kTWSDKModelStoreUseCurrentRootScopeId);
    // The default-level constant takes the first non-null model in store order. Any other number
    // takes the first model with that level number.
    auto found = std::find_if(levelModels.begin(), levelModels.end(), [level](const auto& model) {
        return model && (level == kQVLWendmoorDefaultLevelNumber || model->levelNumber() == level);
    });
    if (found == levelModels.end()) {
        return false;
    }
    const auto& levelModel = *found;
    auto plan = levelModel->levelPlan();
    // Reads one number from the level's plan; a level without a plan gets 0.0 for its corners and
    // rotation.
    auto read = [&plan](double (TWGenericModelSQLite::*member)() const) {
        return plan ? ((*plan).*member)() : 0.0;
    };
    auto levelPlan = levelPlanClass->initWithLevelNumber(
        levelModel->levelNumber(), levelModel->levelName(),
        {read(&TWGenericModelSQLite::levelPlanSouthWestLatitude),
         read(&TWGenericModelSQLite::levelPlanSouthWestLongitude)},
        {read(&TWGenericModelSQLite::levelPlanNorthEastLatitude),
         read(&TWGenericModelSQLite::levelPlanNorthEastLongitude)},
        read(&TWGenericModelSQLite::levelPlanRotationInDegrees),
        plan ? plan->levelPlanRelativeImageUrl() : std::string(),
        plan ? plan->levelPlanRelativeTilesUrl() : std::string());
    // A plan that cannot be built counts as no switch.
    if (!levelPlan) {
        return false;
    }
    // True once the plan is handed on, even if the switch still stops early, for example when
    // there is no adapter.
    performLevelSwitchWithModel(levelPlan, parameters, std::move(completion));
    return true;
}

void QVLIndoorMapCoreView::retrieveLevelsFromTarnwickUsingLevelNames(
    bool useLevelNames, bool sortDescending, std::int64_t defaultLevel,
    std::function<void()> completion) {
    // Without a controller nothing is asked, and the completion is not called.
    auto controller = TarnwickSDKController::sharedInstance();
    if (!controller) {
        return;
    }
    std::weak_ptr<QVLIndoorMapCoreView> weakSelf = sharedCoreView();
    // The answer is handled on the main thread; if the view is gone by then, nothing runs, not
    // even the completion.
    controller->availableIndoorLevelsForNavigation(
        [weakSelf, useLevelNames, sortDescending, defaultLevel,
         completion = std::move(completion)](const std::vector<TWSDKLevelPlanModelPtr>& levels) {
            // The level list rebuilds the switcher: main thread only.
            Handler::performOnMainThread(
                [weakSelf, useLevelNames, sortDescending, defaultLevel, completion, levels] {
                    if (auto self = weakSelf.lock()) {
                        applyLevelsFromTarnwick(self, levels, useLevelNames, sortDescending,
                                                defaultLevel, completion);
                    }
                });
        });
}

// Null levels are dropped. The stable sort keeps the platform's order among equal level numbers.
// Labels are names or numbers, and each item carries its level model as user info. Example: levels
// 2, 0, 1 sorted descending give "2", "1", "0".
std::vector<std::shared_ptr<QVLGenericSelectionItem>> QVLLevelSelectionItems(
    const std::vector<TWSDKLevelPlanModelPtr>& levels, bool useLevelNames, bool sortDescending) {
    std::vector<TWSDKLevelPlanModelPtr> sorted;
    std::copy_if(levels.begin(), levels.end(), std::back_inserter(sorted),
                 [](const auto& level) { return level != nullptr; });
    std::stable_sort(sorted.begin(), sorted.end(), [sortDescending](const auto& a, const auto& b) {
        return sortDescending ? a->levelNumber() > b->levelNumber()
                              : a->levelNumber() < b->levelNumber();
    });
    std::vector<std::shared_ptr<QVLGenericSelectionItem>> items;
    items.reserve(sorted.size());
    for (const auto& level : sorted) {
        auto item = std::make_shared<QVLGenericSelectionItem>(
            useLevelNames ? level->levelName() : std::to_string(level->levelNumber()));
        item->setUserInfo(level);
        items.push_back(item);
    }
    return items;
}
