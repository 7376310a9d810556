/*
 * Tests where the library's resource bundle is looked up, what happens when it is missing, and how
 * images and strings are read from it. The first three tests build a private container in a
 * ScratchFolder, put a folder named QuorvelWendmoorBundle.bundle in it (or leave it out), and copy
 * the real bundle's target@2x picture in as test images. The later tests use the library's own
 * bundle. They check that every row of kBundleImages loads at scale 2 and is kept after its first
 * load, and that the image cache never grows past the number of png files in that bundle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/rt/Exception.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
#include "support/ProcessScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder standing for the folder that holds the library.
class ScratchFolder {
  public:
    ScratchFolder() { path_ = qv_test::ProcessScratchFolder::makeFolder("wendmoor-bundle"); }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal through ignored instead of throwing
        // filesystem_error out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(QVLWendmoorResourceBundle, MissingBundleRaisesNoMapBundleException) {
    ScratchFolder folder;
    // The empty scratch folder is itself a usable container bundle; only the inner bundle folder
    // is absent.
    auto container = ns::Bundle::atPath(folder.path().string());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(QVLWendmoorResourceBundle::bundleInside(container), nullptr);
    // A null container also yields null rather than raising.
    EXPECT_EQ(QVLWendmoorResourceBundle::bundleInside(nullptr), nullptr);
    try {
        // requireBundleInside is the raising form of bundleInside; if control reaches the FAIL
        // line, nothing was thrown.
        QVLWendmoorResourceBundle::requireBundleInside(container);
        FAIL() << "no exception";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.name(), "NoMapBundleException");
        EXPECT_EQ(e.reason(),
                  "You must include QuorvelWendmoorBundle.bundle in the QuorvelWendmoor.framework");
    }
    // A plain file of that name is no bundle either.
    std::ofstream(folder.path() / "QuorvelWendmoorBundle.bundle") << "not a folder";
    // A regular file at the bundle's name is still rejected, so the lookup needs a folder, not
    // just a matching name.
    EXPECT_EQ(QVLWendmoorResourceBundle::bundleInside(container), nullptr);
}

TEST(QVLWendmoorResourceBundle, FoundInsideItsContainer) {
    ScratchFolder folder;
    // An empty folder with the right name is enough to be accepted as the bundle.
    fs::create_directories(folder.path() / "QuorvelWendmoorBundle.bundle");
    auto container = ns::Bundle::atPath(folder.path().string());
    auto bundle = QVLWendmoorResourceBundle::requireBundleInside(container);
    ASSERT_NE(bundle, nullptr);
    // Only the file name is compared, because the scratch path differs from run to run.
    EXPECT_EQ(fs::path(bundle->bundlePath()).filename(), "QuorvelWendmoorBundle.bundle");
}

TEST(QVLWendmoorResourceBundle, NamedImagesPreferTheScreenScale) {
    ScratchFolder folder;
    fs::path bundlePath = folder.path() / "QuorvelWendmoorBundle.bundle";
    fs::create_directories(bundlePath);
    // The library's own bundle supplies a real PNG to copy. requireBundle raises if that bundle is
    // absent, so the test stops here instead of at a later copy.
    auto library = QVLWendmoorResourceBundle::requireBundle();
    // Only a 1x picture, and a corrupt 2x one beside a good 1x one.
    fs::copy_file(*library->pathForResource("target@2x", "png"), bundlePath / "single.png");
    fs::copy_file(*library->pathForResource("target@2x", "png"), bundlePath / "broken.png");
    std::ofstream(bundlePath / "broken@2x.png") << "garbage";
    auto bundle =
        QVLWendmoorResourceBundle::requireBundleInside(ns::Bundle::atPath(folder.path().string()));

    gfx::ImagePtr single = QVLWendmoorResourceBundle::imageNamed("single", bundle);
    ASSERT_NE(single, nullptr);
    // single has no @2x file beside it, so it comes back at scale 1.
    EXPECT_EQ(single->scale(), 1.0);
    // A name that already carries the .png extension finds the same file.
    EXPECT_NE(QVLWendmoorResourceBundle::imageNamed("single.png", bundle), nullptr);
    EXPECT_NE(QVLWendmoorResourceBundle::imageNamed("broken", bundle), nullptr);
    EXPECT_EQ(QVLWendmoorResourceBundle::imageNamed("missing", bundle), nullptr);
    EXPECT_EQ(QVLWendmoorResourceBundle::imageNamed("", bundle), nullptr);
    EXPECT_EQ(QVLWendmoorResourceBundle::imageNamed("single", nullptr), nullptr);
    // Names never leave the bundle's folder.
    fs::copy_file(*library->pathForResource("target@2x", "png"), folder.path() / "outside.png");
    // outside.png lies in the container folder, one level above the bundle. Neither a relative
    // "../" name nor an absolute path may reach it.
    EXPECT_EQ(QVLWendmoorResourceBundle::imageNamed("../outside", bundle), nullptr);
    EXPECT_EQ(QVLWendmoorResourceBundle::imageNamed((folder.path() / "outside").string(), bundle),
              nullptr);
}

// Every image a layer of the view library loads by name, and whether the library tints
// it (a tinted image must be one shape of one colour).
struct BundleImage {
    const char* name;
    bool tinted;
};

// The number of rows must equal the number of png files in the library bundle, 39 here, because
// KeepsAtMostOneDecodedImagePerBundleImage asserts equality. A new image file needs a new row.
const BundleImage kBundleImages[] = {
    {"compass_active", true},
    {"compass_inactive", true},
    {"followmode_active_compass_active", true},
    {"followmode_active_compass_inactive", true},
    {"followmode_inactive_compass_inactive", true},
    {"ArrowUp", true},
    {"ArrowDown", true},
    {"targetindicator", true},
    {"levelindicatorLeft", true},
    {"levelindicatorRight", true},
    {"default_marker", true},
    {"default-marker-pin", true},
    {"beacon", false},
    {"beacon_active", false},
    {"beacon_used", false},
    {"venue-marker-pin", false},
    {"venue-marker-pin-shadow", false},
    {"facility-marker", false},
    {"emptyVenueCategory", true},
    {"routing", true},
    {"direction_arrow", true},
    {"target", true},
    {"stairs_up", true},
    {"stairs_down", true},
    {"elevator_up", true},
    {"elevator_down", true},
    {"escalator_up", true},
    {"escalator_down", true},
    {"nav_forward", true},
    {"nav_leftturn", true},
    {"nav_rightturn", true},
    {"nav_uturn", true},
    {"nav_bearleft", true},
    {"nav_bearright", true},
    {"navigation_duration", true},
    {"navigation_distance", true},
    {"position-marker-arrow", true},
    {"position-marker-dot", true},
    {"position_background", false},
};

TEST(QVLWendmoorResourceBundle, HoldsEveryImageTheLibraryLoads) {
    ASSERT_NE(QVLWendmoorResourceBundle::bundle(), nullptr);
    for (const BundleImage& entry : kBundleImages) {
        gfx::ImagePtr image = QVLWendmoorAppearance::imageInWendmoorBundleWithName(entry.name);
        ASSERT_NE(image, nullptr) << entry.name;
        // Every shipped image is expected to be its 2x variant.
        EXPECT_EQ(image->scale(), 2.0) << entry.name;
        EXPECT_GE(image->size().width, 9) << entry.name;
        if (entry.tinted) {
            // Only rows marked tinted have to pass the monochrome check; the others may hold
            // several colours.
            EXPECT_TRUE(QVLWendmoorAppearance::iconIsMonochrome(image)) << entry.name;
        }
        // Kept after the first load.
        EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName(entry.name), image);
    }
    EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName("no-such-image"), nullptr);
    // A name that climbs out of the bundle toward the library's own file finds nothing.
    EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName("../libQuorvelWendmoor"),
              nullptr);
    // The venue pin and its shadow fit the level-change pin sizes (40 and 44 points).
    EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin")->size(),
              (cg::Size{40, 40}));
    EXPECT_EQ(
        QVLWendmoorAppearance::imageInWendmoorBundleWithName("venue-marker-pin-shadow")->size(),
        (cg::Size{44, 44}));
    // The facility background holds a 28-point logo square at its top left.
    EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName("facility-marker")->size().width,
              28);
}

// Decoded bundle images are kept for the life of the process; what bounds them is the
// bundle: one per image it holds, however often and in whatever order the library's
// names are asked for, and nothing for names that find no image.
TEST(QVLWendmoorResourceBundle, KeepsAtMostOneDecodedImagePerBundleImage) {
    const auto bundle = QVLWendmoorResourceBundle::bundle();
    ASSERT_NE(bundle, nullptr);
    std::size_t imageFiles = 0;
    // The directory_iterator is not recursive, so png files in subfolders are not counted.
    for (const auto& file : fs::directory_iterator(bundle->bundlePath())) {
        imageFiles += file.path().extension() == ".png" ? 1 : 0;
    }
    ASSERT_EQ(imageFiles, std::size(kBundleImages));
    // Three rounds of the same requests show that repeated hits add no second entry to the cache.
    for (int round = 0; round < 3; ++round) {
        for (const BundleImage& entry : kBundleImages) {
            ASSERT_NE(QVLWendmoorAppearance::imageInWendmoorBundleWithName(entry.name), nullptr);
        }
        // The misses include an empty name and a path escape; none of them may leave an entry
        // behind.
        for (const char* missing : {"no-such-image", "nav_sideways", "../libQuorvelWendmoor", ""}) {
            EXPECT_EQ(QVLWendmoorAppearance::imageInWendmoorBundleWithName(missing), nullptr);
        }
        // Checking after each round shows the count is bounded by the bundle's files, not by how
        // many requests were made.
        EXPECT_EQ(QVLWendmoorAppearance::bundleImageCacheCount(), imageFiles) << "round " << round;
    }
}

TEST(QVLWendmoorResourceBundle, DefaultStringsTableHasEveryKey) {
    auto bundle = QVLWendmoorResourceBundle::requireBundle();
    // The empty table name selects the default strings table.
    auto table = bundle->stringsTable("");
    ASSERT_NE(table, nullptr);
    for (const char* key :
         {"routing_nodistance_straightahead", "routing_nodistance_Xturnahead",
          "routing_nodistance_turnXnow", "routing_nodistance_bearX",
          "routing_nodistance_changetoXahead", "routing_nodistance_destination",
          "routing_bearing_left", "routing_bearing_right", "routing_bearing_uturn",
          "routing_meters_short", "routing_kilometers_short", "routing_feet_short",
          "routing_miles_short", "routing_minutes_short"}) {
        EXPECT_NE(table->find(key), nullptr) << key;
    }
    EXPECT_EQ(bundle->localizedString("routing_meters_short"), "m");
    // Formats that take a bearing word or level name carry the placeholder.
    for (const char* key : {"routing_nodistance_Xturnahead", "routing_nodistance_turnXnow",
                            "routing_nodistance_bearX", "routing_nodistance_changetoXahead"}) {
        // These four formats take a bearing word or a level name, so they must hold the
        // %direction% placeholder that is replaced in the text.
        EXPECT_NE(bundle->localizedString(key).find("%direction%"), std::string::npos) << key;
    }
}

}  // namespace
