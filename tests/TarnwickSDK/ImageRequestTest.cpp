/*
 * Exercises image loading from the venue's resource folder through the controller. It covers
 * asynchronous requests scaled to a largest side, path checks that keep requests inside the
 * folder, rejection of damaged files, the synchronous cache, level-plan pictures and tile files,
 * and the bounded request log. The fixture loads the small venue and switches every callback to
 * Immediate delivery, so request() can check right after the call that exactly one answer arrived,
 * possibly null. ResourceFolder's path check is also tested on its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Outside/TarnwickSDK/PictureLoader.h"
#include "Outside/TarnwickSDK/ResourceFolder.h"
#include "Platform/dispatch/RunLoop.h"
#include "TarnwickTestSupport.h"

namespace tarnwick::testing {
namespace {

class ImageRequestTest : public TarnwickTest {
  protected:
    void SetUp() override {
        TarnwickTest::SetUp();
        loadSmallVenue();
        // Immediate delivery lets request() keep its Delivery on the stack and capture it by
        // reference, since the answer is in before the function returns.
        controller()->behaviour().setDeliveryModeForAll(DeliveryMode::Immediate);
    }

    // maximum is the largest allowed side in pixels, and 0 means full size. A failed load still
    // answers once, with null, so the count check holds for misses too.
    gfx::ImagePtr request(const std::string& path, int64_t maximum) {
        Delivery<gfx::ImagePtr> delivery;
        controller()->requestImageAtRelativeServerRestPath(
            path, maximum, [&](gfx::ImagePtr image) { delivery.record(image); });
        EXPECT_EQ(delivery.count, 1) << path;
        return delivery.get();
    }
};

TEST_F(ImageRequestTest, PicturesFitTheLargestSideAndKeepTheirPixels) {
    auto full = request("plan0.png", 0);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixelWidth(), 1920);
    EXPECT_EQ(full->pixelHeight(), 1200);
    // The plan is opaque: a light ground around the building carries the level title.
    EXPECT_EQ(full->pixelAt(2, 2).a, 255);
    EXPECT_EQ(full->pixelAt(960, 600).a, 255);

    // The larger side, the width, becomes 100, and the height becomes 1200 × 100 / 1920.
    auto small = request("plan0.png", 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pixelWidth(), 100);
    EXPECT_EQ(small->pixelHeight(), 63);                        // 62.5 rounded
    EXPECT_EQ(request("plan0.png", 5000)->pixelWidth(), 1920);  // never scaled up

    auto logo = request("logos/food.png", 16);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixelWidth(), 16);
    // A pictogram: black shapes with straight alpha on a transparent ground.
    bool hasBlack = false;
    // Only fully opaque pixels are looked at, so at least one opaque pixel must be pure black.
    for (const auto& px : logo->pixels()) {
        if (px.a == 255) {
            hasBlack = hasBlack || (px.r == 0 && px.g == 0 && px.b == 0);
        }
    }
    EXPECT_TRUE(hasBlack);
    EXPECT_EQ(logo->pixelAt(0, 0).a, 0);
}

TEST_F(ImageRequestTest, ServerPathsStayInsideTheVenueFolder) {
    // A real picture right outside the venue folder must not be reachable.
    auto outside =
        folder_.path().parent_path() / (folder_.path().filename().string() + "-outside.png");
    // The copy sits next to the venue folder, one level up, and link.png is a symbolic link to it
    // from inside. Both routes to it must be refused.
    std::filesystem::copy_file(folder_.path() / "plan0.png", outside,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_symlink(outside, folder_.path() / "link.png");
    // Climbs one level from the folder straight to the copy.
    std::string outsideRelative = "../" + outside.filename().string();

    EXPECT_NE(request("/plan0.png", 10), nullptr);  // server root is the folder
    // A path that dips into logos and climbs back still ends inside the folder, so it is allowed.
    EXPECT_NE(request("logos/../plan0.png", 10), nullptr);
    // Each of these must answer null: climbing out directly or through logos, an absolute path,
    // the link pointing out, a file URL, the empty path, the root alone, a folder, a missing file,
    // and a name holding a NUL byte. That last one is built with an explicit length of 9 so the
    // string keeps the NUL.
    for (const std::string& path :
         {outsideRelative, std::string("logos/../../") + outside.filename().string(),
          outside.string() + "/../../etc/passwd", std::string("link.png"),
          "file://" + outside.string(), std::string(""), std::string("/"), std::string("logos"),
          std::string("missing.png"), std::string("plan\0.png", 9)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(request(path, 10), nullptr);
    }
    // The copy lies outside folder_, so the test removes it itself.
    std::filesystem::remove(outside);
}

TEST_F(ImageRequestTest, DamagedOrOversizedFilesGiveNoPicture) {
    folder_.write("text.png", "this is no picture");
    std::string png;
    {
        std::ifstream in(folder_.path() / "logos/food.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeps only the first half of a valid PNG's bytes, so the file starts well but ends early.
    folder_.write("truncated.png", png.substr(0, png.size() / 2));
    // A valid signature and header that announce 100000 x 100000 pixels.
    std::string huge =
        png.substr(0, 16) + std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0", 8) + png.substr(24);
    // Bytes 16 to 23 of the valid logo are replaced and everything else is kept, so only those
    // eight bytes differ from a loadable file.
    folder_.write("huge.png", huge);
    for (const char* path : {"text.png", "truncated.png", "huge.png"}) {
        SCOPED_TRACE(path);
        // Each damaged file must still answer exactly once, with null, even asked at full size.
        EXPECT_EQ(request(path, 0), nullptr);
    }
}

TEST_F(ImageRequestTest, SynchronousRequestsAnswerOnlyPicturesAlreadyHeld) {
    auto& c = *controller();
    // Nothing has loaded plan0.png yet, so the synchronous call answers null rather than reading
    // the file.
    EXPECT_EQ(c.synchronouslyRequestImageAtRelativeServerRestPath("plan0.png", 0, 100), nullptr);
    // 2500 exceeds both sides, so the full 1920 by 1200 picture is loaded and held. The
    // synchronous call below then answers it scaled to 100 wide.
    ASSERT_NE(request("plan0.png", 2500), nullptr);
    auto held = c.synchronouslyRequestImageAtRelativeServerRestPath("plan0.png", 0, 100);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->pixelWidth(), 100);
    // The same path with a second argument of 1 instead of 0 finds nothing held.
    EXPECT_EQ(c.synchronouslyRequestImageAtRelativeServerRestPath("plan0.png", 1, 100), nullptr);

    EXPECT_EQ(c.synchronouslyRequestImageAtRelativeServerRestPath("logos/cafe.png", 0, 0), nullptr);
    // preloadImage fills the cache without a callback. Its false for ../venue.json shows it
    // applies the same folder check.
    EXPECT_TRUE(c.preloadImage("logos/cafe.png"));
    EXPECT_NE(c.synchronouslyRequestImageAtRelativeServerRestPath("logos/cafe.png", 0, 0), nullptr);
    EXPECT_FALSE(c.preloadImage("../venue.json"));

    // Loading a venue forgets the pictures of the one before.
    loadSmallVenue();
    EXPECT_EQ(c.synchronouslyRequestImageAtRelativeServerRestPath("plan0.png", 0, 100), nullptr);
}

TEST_F(ImageRequestTest, LevelPlanRequestsDeliverPictureAndTileFile) {
    auto levels = controller()->venue()->levelPlanModels();
    Delivery<gfx::ImagePtr> picture;
    levels[1]->requestLevelPlanImageWithMaximumDimensionInPixel(
        2500, [&](gfx::ImagePtr image) { picture.record(image); });
    // Index 1 is the ground level, whose plan is 1920 wide, and 2500 does not scale it.
    ASSERT_NE(picture.get(), nullptr);
    EXPECT_EQ(picture.get()->pixelWidth(), 1920);

    Delivery<std::optional<std::string>> tiles;
    levels[1]->requestLevelPlanTilesFileWithCompletionBlock(
        [&](const std::optional<std::string>& path) { tiles.record(path); });
    ASSERT_TRUE(tiles.get().has_value());
    // The delivered tiles path equals the canonical path, with links and dot segments resolved.
    EXPECT_EQ(std::filesystem::path(*tiles.get()),
              std::filesystem::canonical(folder_.path() / "ground.mbtiles"));

    // The upper level's picture is missing and it has no tile file: both answer none.
    Delivery<gfx::ImagePtr> missing;
    levels[0]->requestLevelPlanImageWithMaximumDimensionInPixel(
        100, [&](gfx::ImagePtr image) { missing.record(image); });
    EXPECT_EQ(missing.count, 1);
    EXPECT_EQ(missing.get(), nullptr);
    Delivery<std::optional<std::string>> noTiles;
    // A value that record() must overwrite, so a nullopt from get() shows the callback really
    // answered nullopt.
    noTiles.value = "unset";
    levels[0]->requestLevelPlanTilesFileWithCompletionBlock(
        [&](const std::optional<std::string>& path) { noTiles.record(path); });
    EXPECT_EQ(noTiles.count, 1);
    EXPECT_EQ(noTiles.get(), std::nullopt);
}

TEST_F(ImageRequestTest, RequestsAreRecordedForTests) {
    // Cleared first so only the requests below are in the log.
    controller()->clearRecordedRequests();
    request("logos/food.png", 24);
    // The synchronous entry logs its third argument, 100, as the maximum dimension.
    controller()->synchronouslyRequestImageAtRelativeServerRestPath("plan0.png", 0, 100);
    auto recorded = controller()->recordedRequests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (Controller::RecordedRequest{"requestImageAtRelativeServerRestPath",
                                                        "logos/food.png", 24}));
    EXPECT_EQ(recorded[1].operation, "synchronouslyRequestImageAtRelativeServerRestPath");
    EXPECT_EQ(recorded[1].maximumDimension, 100);
}

TEST_F(ImageRequestTest, TheRequestLogKeepsOnlyTheMostRecentRequests) {
    // A host runs for as long as it likes: the log lets the oldest requests go.
    controller()->clearRecordedRequests();
    constexpr std::size_t kLimit = Controller::kRecordedRequestLimit;
    constexpr std::size_t kBeyond = 5;
    // kLimit + kBeyond − 1 manual entries plus one real request make kLimit + kBeyond in all, so
    // the kBeyond oldest, paths 0 to 4, are dropped. With a limit of 10, for instance, paths 0 to
    // 13 plus the real request are logged, and 5 to 13 survive, followed by it.
    for (std::size_t i = 0; i < kLimit + kBeyond - 1; ++i) {
        controller()->recordRequest({"runTask", std::to_string(i), 0});
    }
    // The last one through a real request, so the platform's own recording is bounded too.
    request("logos/food.png", 24);
    auto recorded = controller()->recordedRequests();
    ASSERT_EQ(recorded.size(), kLimit);
    EXPECT_EQ(recorded.front().path, std::to_string(kBeyond));
    // Index kLimit − 2 is the last manual entry, just before the real request.
    EXPECT_EQ(recorded[kLimit - 2].path, std::to_string(kLimit + kBeyond - 2));
    EXPECT_EQ(recorded.back(), (Controller::RecordedRequest{"requestImageAtRelativeServerRestPath",
                                                            "logos/food.png", 24}));
    // Clearing still empties it, and it fills again from the start.
    controller()->clearRecordedRequests();
    request("plan0.png", 10);
    ASSERT_EQ(controller()->recordedRequests().size(), 1u);
    EXPECT_EQ(controller()->recordedRequests()[0].path, "plan0.png");
}

TEST(ResourceFolder, ResolvesOnlyPathsInside) {
    // A leading slash and a . segment stay inside the root.
    EXPECT_TRUE(ResourceFolder::isSafeRelativePath("a/b.png"));
    EXPECT_TRUE(ResourceFolder::isSafeRelativePath("/a/./b.png"));
    EXPECT_FALSE(ResourceFolder::isSafeRelativePath("a/../../b.png"));
    EXPECT_FALSE(ResourceFolder::isSafeRelativePath("http://host/b.png"));
    EXPECT_FALSE(ResourceFolder::isSafeRelativePath("."));
    // A default-built folder resolves nothing.
    ResourceFolder none;
    EXPECT_EQ(none.resolve("a.png"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::testing
