#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/ProcessScratchFolder.h"

namespace sideview_test {

// The small building the side-view tests use: a box of 0.002 deg of longitude by
// 0.001 deg of latitude seen along east (bearing 90), a picture of 1100 x 1000 points
// with margins left 40, right 60, bottom 100, top 100 (usable width 1000), and three
// stacked levels of 10, 10 and 20 m: net 40 m, total 50 m, 20 picture points per metre.
inline constexpr double kPictureWidth = 1100;
inline constexpr double kPictureHeight = 1000;
inline constexpr double kSouth = 48.0;
inline constexpr double kNorth = 48.001;
inline constexpr double kWest = 11.0;
inline constexpr double kEast = 11.002;

inline nlohmann::ordered_json level(std::int64_t number, double relativeHeight,
                                    double ceilingHeight) {
    return {
        {"levelNumber", number},
        {"levelbounds", {{{"relativeheight", relativeHeight}, {"ceilingheight", ceilingHeight}}}}};
}

inline nlohmann::ordered_json smallBuilding() {
    return {{"bearing", 90},
            {"southLatitude", kSouth},
            {"northLatitude", kNorth},
            {"westLongitude", kWest},
            {"eastLongitude", kEast},
            {"bottomOffset", 100},
            {"topOffset", 100},
            {"leftOffset", 40},
            {"rightOffset", 60},
            {"levels", {level(0, 0, 10), level(1, 10, 10), level(2, 20, 20)}}};
}

// Writes text into a fresh file of the process's scratch folder and answers its path.
inline std::filesystem::path writeDescriptionText(const std::string& text) {
    static std::atomic<int> counter{0};
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info ? info->name() : "sideview") + "-" + std::to_string(counter++) + ".json";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    std::filesystem::path path = qv_test::ProcessScratchFolder::path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline std::filesystem::path writeDescription(const nlohmann::ordered_json& description) {
    return writeDescriptionText(description.dump());
}

}  // namespace sideview_test
