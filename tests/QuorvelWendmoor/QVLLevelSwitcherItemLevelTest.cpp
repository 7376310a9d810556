/*
 * Checks how a switcher row becomes a level number. The rule levelNumberForItem tries, in order: a
 * platform level-plan model in the row's user info (only while that class is published), then the
 * host's answer, then a platform generic object of kind "level", then the leading integer of the
 * row's text. The parameterised cases publish or hide the platform classes through scoped
 * overrides and count how often the host is asked. integerValueOfText, the text step, is checked
 * on its own, including clamping to the int64 range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "QuorvelWendmoor/core/QVLLevelSwitcherItemLevel.h"
#include "QuorvelWendmoor/support/FakeLevelModels.h"
#include "QuorvelWendmoor/support/ScopedClassOverride.h"

namespace {

// The class name under which the level-plan model is looked up; it is both overridden per case and
// passed to levelNumberForItem.
constexpr std::string_view kPlanClass = QVLLevelSwitcherItemLevel::kPlatformLevelPlanModelClassName;

// UntypedPlanModel holds the same model as shared_ptr<void>, which the rule does not recognise;
// VenueObject is a generic object whose kind is not "level".
enum class Payload { None, PlanModel, LevelObject, VenueObject, UntypedPlanModel };

struct RuleCase {
    const char* name;
    Payload payload;
    bool platformPublished;
    std::optional<int64_t> hostAnswer;  // nullopt: the host does not answer
    const char* text;
    int64_t expected;
};

std::shared_ptr<QVLGenericSelectionItem> itemWith(Payload payload, const char* text) {
    auto item = QVLGenericSelectionItem::itemWithText(text);
    switch (payload) {
        case Payload::None:
            break;
        case Payload::PlanModel:
            // Plan models carry level 5 and generic objects 7, distinct from the host's 9 and the
            // text's 3, so each expected value shows which source won.
            item->setUserInfo(TWSDKLevelPlanModelPtr(std::make_shared<fake::LevelPlanModel>(5)));
            break;
        case Payload::LevelObject:
            item->setUserInfo(
                TWGenericModelSQLitePtr(std::make_shared<fake::GenericModel>("level", 7)));
            break;
        case Payload::VenueObject:
            item->setUserInfo(
                TWGenericModelSQLitePtr(std::make_shared<fake::GenericModel>("venue", 7)));
            break;
        case Payload::UntypedPlanModel:
            item->setUserInfo(std::shared_ptr<void>(std::make_shared<fake::LevelPlanModel>(5)));
            break;
    }
    return item;
}

class ItemLevelRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ItemLevelRule, FindsTheLevelOfARow) {
    const auto& c = GetParam();
    // When platformPublished is false, both class names are overridden with nullptr for the test's
    // scope, as if the platform were absent.
    ScopedClassOverride plan(
        std::string(kPlanClass),
        c.platformPublished ? std::make_shared<fake::LevelPlanModelClass>() : nullptr);
    ScopedClassOverride generic(
        TWGenericModelSQLite::kClassName,
        c.platformPublished ? std::make_shared<fake::GenericModelClass>() : nullptr);
    int hostAsked = 0;
    // Counts its calls and returns the case's answer; nullopt means the host gives no level.
    QVLLevelSwitcherItemLevel::HostAnswer host = [&](const QVLGenericSelectionItem&) {
        ++hostAsked;
        return c.hostAnswer;
    };
    auto item = itemWith(c.payload, c.text);
    EXPECT_EQ(QVLLevelSwitcherItemLevel::levelNumberForItem(*item, kPlanClass, host), c.expected);
    // The platform's level-plan model decides before the host is asked.
    bool planDecides = c.payload == Payload::PlanModel && c.platformPublished;
    // Every other case asks the host exactly once, even when a generic object or the text decides
    // afterwards.
    EXPECT_EQ(hostAsked, planDecides ? 0 : 1);
}

// The last argument names each instance after RuleCase::name, so each name must be a unique
// identifier made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ItemLevelRule,
    testing::Values(
        RuleCase{"PlanModelBeforeHostAndText", Payload::PlanModel, true, 9, "3", 5},
        RuleCase{"PlanModelWithoutPlatformAsksHost", Payload::PlanModel, false, 9, "3", 9},
        RuleCase{"PlanModelWithoutPlatformOrHostReadsText", Payload::PlanModel, false, std::nullopt,
                 "3", 3},
        RuleCase{"HostBeforeLevelObject", Payload::LevelObject, true, 9, "3", 9},
        RuleCase{"LevelObjectBeforeText", Payload::LevelObject, true, std::nullopt, "3", 7},
        RuleCase{"LevelObjectWithoutPlatformReadsText", Payload::LevelObject, false, std::nullopt,
                 "3", 3},
        RuleCase{"OtherPlatformObjectReadsText", Payload::VenueObject, true, std::nullopt, "3", 3},
        RuleCase{"UntypedPayloadReadsText", Payload::UntypedPlanModel, true, std::nullopt, "3", 3},
        RuleCase{"HostAnswersWithoutPayload", Payload::None, true, -4, "3", -4},
        RuleCase{"TextWithLeadingBlanksAndTrailingLetters", Payload::None, true, std::nullopt,
                 "  -2abc", -2},
        RuleCase{"TextWithoutDigits", Payload::None, true, std::nullopt, "Ground", 0}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Parsing skips leading whitespace, takes one optional sign, then digits up to the first
// non-digit; no digit after the sign gives 0, as "- 1" shows, and overflow clamps to the int64
// limits.
TEST(ItemLevelText, ReadsTheLeadingIntegerAndLimitsItToTheRange) {
    struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"", 0},
        {"-", 0},
        {"+4", 4},
        {" \t\n12 13", 12},
        {"1e3", 1},
        {"- 1", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"99999999999999999999", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVLLevelSwitcherItemLevel::integerValueOfText(c.text), c.expected) << c.text;
    }
}

// A null host is allowed; with no payload either, the rule goes straight to the text.
TEST(ItemLevelText, WithoutHostTheRuleReadsTheText) {
    auto item = QVLGenericSelectionItem::itemWithText("-1");
    EXPECT_EQ(QVLLevelSwitcherItemLevel::levelNumberForItem(*item, kPlanClass, nullptr), -1);
}

}  // namespace
