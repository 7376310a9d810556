/*
 * Finds a switcher row's level number by trying sources in a fixed order and returning the first
 * that answers. The anonymous helpers read the row's payload as one of two outside platform model
 * types. integerValueOfText is the last resort, so every row yields some number, 0 at worst.
 */
#include "QuorvelWendmoor/core/QVLLevelSwitcherItemLevel.h"

#include <limits>
#include <string>

#include "Platform/rt/ClassRegistry.h"
#include "QuorvelWendmoor/core/QVLWendmoorConstants.h"
#include "QuorvelWendmoor/core/outside/TWGenericModelSQLite.h"
#include "QuorvelWendmoor/core/outside/TWSDKLevelPlanModel.h"

namespace {

std::shared_ptr<TWSDKLevelPlanModel> platformLevelPlanModel(const QVLGenericSelectionItem& item,
                                                            std::string_view platformClassName) {
    // When the named class is not registered, the payload is never read as a level-plan model, and
    // nullptr sends the caller on to the next source.
    if (!rt::ClassRegistry::lookup(std::string(platformClassName))) {
        return nullptr;
    }
    return item.userInfoAs<TWSDKLevelPlanModel>();
}

// A level of the platform's level list: a generic model whose type is the level type.
std::optional<int64_t> platformLevelObjectNumber(const QVLGenericSelectionItem& item) {
    auto model = item.userInfoAs<TWGenericModelSQLite>();
    auto platform = TWGenericModelSQLite::publishedClass();
    // A payload of another type, or no published class, gives no answer; only models whose type
    // equals the platform's level type count.
    if (!model || !platform || model->modelType() != platform->modelTypeLevel()) {
        return std::nullopt;
    }
    return model->levelNumber();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int64_t QVLLevelSwitcherItemLevel::levelNumberForItem(const QVLGenericSelectionItem& item,
                                                      std::string_view platformClassName,
                                                      const HostAnswer& hostAnswer) {
    // A level-plan model wins here even when it carries the invalid level; only
    // levelPlanModelLevelNumber filters that out.
    if (auto model = platformLevelPlanModel(item, platformClassName)) {
        return model->levelNumber();
    }
    // An empty host function is skipped, and a host returning nullopt leaves the decision to the
    // level object and then the text.
    if (hostAnswer) {
        if (auto level = hostAnswer(item)) {
            return *level;
        }
    }
    if (auto level = platformLevelObjectNumber(item)) {
        return *level;
    }
    return integerValueOfText(item.itemText());
}

int64_t QVLLevelSwitcherItemLevel::integerValueOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the sign so that the most negative value is reachable.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (negative) {
            // Negative numbers are built downwards and clamp to the minimum once another digit
            // would pass it. For example, "-12" goes 0, -1, -12, and a clamped value stays at the
            // minimum for later digits.
            value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
        } else {
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        }
    }
    // Parsing stops at the first non-digit, so " 42abc" gives 42, and "abc" or a lone "-" gives 0.
    return value;
}

std::optional<int64_t> QVLLevelSwitcherItemLevel::levelPlanModelLevelNumber(
    const QVLGenericSelectionItem& item, std::string_view platformClassName) {
    auto model = platformLevelPlanModel(item, platformClassName);
    // Unlike levelNumberForItem, a model carrying the invalid level yields nullopt here.
    if (!model || model->levelNumber() == kQVLWendmoorInvalidLevelNumber) {
        return std::nullopt;
    }
    return model->levelNumber();
}
