#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "QuorvelWendmoor/core/QVLGenericSelectionItem.h"

// The one rule that turns a row of a level switcher into a level number, used wherever
// the map view or the built-in switcher needs the level of a row:
//
// 1. a payload that is the outside platform's level-plan model (while the platform
//    class `platformClassName` is published): that model's level number;
// 2. else the host's answer, when the host answers (the map view's host delegate);
// 3. else a payload that is the outside platform's level object (as the platform's
//    level list delivers its rows): that level's number;
// 4. else the integer at the start of the row's text (leading white space skipped, an
//    optional sign, the leading decimal digits; 0 when there are none).
class QVLLevelSwitcherItemLevel {
  public:
    // The host's level for an item, or nullopt when the host does not answer.
    using HostAnswer = std::function<std::optional<int64_t>(const QVLGenericSelectionItem&)>;

    // The class names the callers test the platform by.
    static constexpr std::string_view kPlatformControllerClassName = "TarnwickSDKController";
    static constexpr std::string_view kPlatformLevelPlanModelClassName = "TWSDKLevelPlanModel";

    QVLLevelSwitcherItemLevel() = delete;

    static int64_t levelNumberForItem(const QVLGenericSelectionItem& item,
                                      std::string_view platformClassName,
                                      const HostAnswer& hostAnswer);

    // The integer at the start of `text`, as described above. Values beyond the 64-bit
    // range are limited to it.
    static int64_t integerValueOfText(std::string_view text);

    // The level number of a payload that is a platform level-plan model whose level is
    // not the invalid level (the only payloads that custom icons attach to).
    static std::optional<int64_t> levelPlanModelLevelNumber(const QVLGenericSelectionItem& item,
                                                            std::string_view platformClassName);
};
