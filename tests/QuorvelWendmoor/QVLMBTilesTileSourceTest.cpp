/*
 * Exercises the MBTiles tile source, which answers XYZ tile requests from a SQLite file that
 * stores rows counted from the south, decodes the stored blob into an image, and answers no tile
 * for missing, unreadable, damaged or foreign files. A fixture writes the database files into its
 * folder and collects log lines; tests count those lines to check that each failure logs and each
 * success stays silent. Every lookup goes through the database queue that
 * setAbsoluteMbTilesFilePath installs, so the path is set before lookups and may be swapped while
 * they run. The last tests reach below the source into QVLDatabaseQueue and QVLSQLiteDatabase to
 * check turn-taking, read-only opening that leaves no files behind, and cached statements.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "Platform/dispatch/Queue.h"
#include "Platform/dispatch/RunLoop.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/support/MBTilesFixture.h"

namespace {

using Row = MBTilesFixture::Row;

// Distinct solid colours let a single pixel tell which stored row was served.
constexpr gfx::Rgba8 kRed{255, 0, 0, 255};
constexpr gfx::Rgba8 kGreen{0, 255, 0, 255};
constexpr gfx::Rgba8 kBlue{0, 0, 255, 255};

class QVLMBTilesTileSourceTest : public testing::Test {
  protected:
    MBTilesFixture fixture;
    QVLMBTilesTileSource source;

    // The colour of the tile's top-left pixel, or none without tile.
    std::optional<gfx::Rgba8> colourOf(std::uint64_t x, std::uint64_t y, std::uint64_t zoom) {
        // No tile maps to nullopt, so a test can compare a missing tile and a coloured one with
        // the same EXPECT_EQ.
        const auto tile = source.tileForX(x, y, zoom);
        if (!tile) {
            return std::nullopt;
        }
        return tile->pixelAt(0, 0);
    }
};

TEST(QVLMBTilesTileSourceRows, RowsAreCountedFromTheSouthIn64Bits) {
    // mapZoomLookup gives 2^zoom up to zoom 22 and 0 above it, which is where files stop holding
    // tiles.
    EXPECT_EQ(QVLMBTilesTileSource::mapZoomLookup(0), 1);
    EXPECT_EQ(QVLMBTilesTileSource::mapZoomLookup(22), std::int64_t{1} << 22);
    EXPECT_EQ(QVLMBTilesTileSource::mapZoomLookup(23), 0);
    // The row is 2^zoom - 1 - y in signed 64 bits: zoom 3, y 3 gives 8 - 1 - 3 = 4.
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(0, 0), 0);
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(3, 3), 4);
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(0, 22), (std::int64_t{1} << 22) - 1);
    // Above 22 no file holds the row; huge and negative-looking rows wrap, never overflow.
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(0, 23), -1);
    // With y = 2^63 at zoom 0, 1 - 1 - 2^63 wraps to the smallest int64 instead of trapping.
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(std::uint64_t{1} << 63, 0),
              std::numeric_limits<std::int64_t>::min());
    // y = 2^64 - 1 reads as -1, so zoom 3 gives 8 - 1 - (-1) = 8.
    EXPECT_EQ(QVLMBTilesTileSource::mbTilesRowForY(static_cast<std::uint64_t>(-1), 3), 8);
}

TEST_F(QVLMBTilesTileSourceTest, LooksTilesUpWithTheRowFlipped) {
    // Rows are zoom, column, stored row and blob; stored row 4 at zoom 3 is served as y = 8 - 1 -
    // 4 = 3.
    source.setAbsoluteMbTilesFilePath(fixture.createMBTiles(
        "plan.mbtiles", {
                            {0, 0, 0, MBTilesFixture::pngTile(kRed)},
                            {3, 5, 4, MBTilesFixture::pngTile(kGreen)},  // XYZ (5, 3, 3)
                            {3, 5, 3, MBTilesFixture::pngTile(kBlue)},   // XYZ (5, 4, 3)
                        }));
    ASSERT_TRUE(source.databaseQueue());
    EXPECT_EQ(colourOf(0, 0, 0), kRed);
    EXPECT_EQ(colourOf(5, 3, 3), kGreen);
    EXPECT_EQ(colourOf(5, 4, 3), kBlue);
    // XYZ (5, 5, 3) asks for stored row 2 and column 4 was never stored, so both lookups find
    // nothing.
    EXPECT_EQ(colourOf(5, 5, 3), std::nullopt);
    EXPECT_EQ(colourOf(4, 3, 3), std::nullopt);

    const auto tile = source.tileForX(0, 0, 0);
    EXPECT_EQ(tile->scale(), 1.0);
    // The decoded tile keeps scale 1 and the pixel width of the fixture's PNG.
    EXPECT_EQ(tile->pixelWidth(), 4);
    // Successful lookups must not log.
    EXPECT_TRUE(fixture.log().empty());
}

TEST_F(QVLMBTilesTileSourceTest, TheLastMatchingRowWins) {
    source.setAbsoluteMbTilesFilePath(fixture.createMBTiles(
        "twice.mbtiles",
        {{2, 1, 1, MBTilesFixture::pngTile(kRed)}, {2, 1, 1, MBTilesFixture::pngTile(kBlue)}}));
    // XYZ (1, 2, 2) maps to stored row 4 - 1 - 2 = 1, which matches both rows; the later one,
    // blue, is served.
    EXPECT_EQ(colourOf(1, 2, 2), kBlue);
}

TEST_F(QVLMBTilesTileSourceTest, ALastRowWithoutDataMeansNoTile) {
    // The null blob comes after the red row for the same tile and wins, so the red tile is not
    // served; the empty blob at column 2 is XYZ (2, 2, 2).
    source.setAbsoluteMbTilesFilePath(fixture.createMBTiles(
        "null.mbtiles",
        {{2, 1, 1, MBTilesFixture::pngTile(kRed)}, {2, 1, 1, {}, /*null=*/true}, {2, 2, 1, {}}}));
    EXPECT_EQ(colourOf(1, 2, 2), std::nullopt);
    EXPECT_EQ(colourOf(2, 2, 2), std::nullopt);  // an empty blob
}

TEST_F(QVLMBTilesTileSourceTest, ZoomAboveTwentyTwoHasNoTiles) {
    // The zoom 23 row exists in the file but is refused by the zoom limit, while zoom 22 with
    // stored row 2^22 - 1 is y = 0.
    source.setAbsoluteMbTilesFilePath(fixture.createMBTiles(
        "deep.mbtiles", {{23, 0, 0, MBTilesFixture::pngTile(kRed)},
                         {22, 0, (1 << 22) - 1, MBTilesFixture::pngTile(kGreen)}}));
    EXPECT_EQ(colourOf(0, 0, 22), kGreen);
    EXPECT_EQ(colourOf(0, 0, 23), std::nullopt);
    // The largest zoom must be refused without shifting out of range.
    EXPECT_EQ(colourOf(0, 0, std::numeric_limits<std::uint64_t>::max()), std::nullopt);
}

TEST_F(QVLMBTilesTileSourceTest, BytesThatAreNoImageGiveNoTile) {
    // A valid tile whose header is then rewritten, so only the width check can reject it.
    std::vector<std::uint8_t> hugeClaim = MBTilesFixture::pngTile(kRed);
    // The header's width field (bytes 16..19) claims 100000 pixels: refused before decoding.
    hugeClaim[16] = 0x00;
    hugeClaim[17] = 0x01;
    hugeClaim[18] = 0x86;
    hugeClaim[19] = 0xA0;
    const std::string text = "not an image";
    // XYZ (0, 0, 1) maps to stored row 1 and holds the text, (1, 0, 1) holds the rewritten PNG,
    // and (0, 1, 1) holds only a PNG signature.
    source.setAbsoluteMbTilesFilePath(fixture.createMBTiles(
        "bad.mbtiles", {{1, 0, 1, std::vector<std::uint8_t>(text.begin(), text.end())},
                        {1, 1, 1, hugeClaim},
                        {1, 0, 0, {0x89, 'P', 'N', 'G'}}}));
    // The raw bytes are found, so the missing tile on the next line comes from decoding and not
    // from the query.
    EXPECT_TRUE(source.tileDataForX(0, 0, 1));
    EXPECT_EQ(source.tileForX(0, 0, 1), nullptr);
    EXPECT_EQ(source.tileForX(1, 0, 1), nullptr);
    EXPECT_EQ(source.tileForX(0, 1, 1), nullptr);
}

TEST_F(QVLMBTilesTileSourceTest, AFileWithoutTheTilesTableAnswersNoTileAndLogsOnce) {
    // A valid SQLite database without a tiles table: the queue opens and only the query fails.
    source.setAbsoluteMbTilesFilePath(fixture.createDatabaseWithoutTiles("other.db"));
    ASSERT_TRUE(source.databaseQueue());
    EXPECT_EQ(source.tileForX(0, 0, 0), nullptr);
    EXPECT_EQ(source.tileForX(1, 1, 1), nullptr);
    // Two failing lookups leave one log line.
    ASSERT_EQ(fixture.log().size(), 1u);
    EXPECT_NE(fixture.log()[0].find("no such table: tiles"), std::string::npos);
}

TEST_F(QVLMBTilesTileSourceTest, ACorruptFileAnswersNoTile) {
    const auto good =
        fixture.createMBTiles("good.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kRed)}});
    std::vector<std::uint8_t> truncated(1000);
    FILE* file = std::fopen(good.c_str(), "rb");
    // The first 1000 bytes of a valid file make a database cut short.
    truncated.resize(std::fread(truncated.data(), 1, truncated.size(), file));
    std::fclose(file);

    // A fixed seed makes the noise file the same on every run.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(8192);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Random bytes, a truncated database and an empty file must each answer no tile without
    // crashing.
    for (const auto& path : {fixture.createFile("noise.mbtiles", noise),
                             fixture.createFile("truncated.mbtiles", truncated),
                             fixture.createFile("empty.mbtiles", {})}) {
        source.setAbsoluteMbTilesFilePath(path);
        EXPECT_EQ(source.tileForX(0, 0, 0), nullptr) << path;
    }
    // Only the presence of log lines is checked, not their number.
    EXPECT_FALSE(fixture.log().empty());
}

TEST_F(QVLMBTilesTileSourceTest, PathsThatAreNoReadableFileGiveNoDatabaseAndCreateNothing) {
    const auto missing = fixture.folder() / "missing.mbtiles";
    // A missing file, a directory, an empty path and a device that reads as empty.
    std::vector<std::string> paths = {missing.string(), fixture.folder().string(), "", "/dev/null"};
    // Without read permission (root reads everything, so only when not root).
    if (::geteuid() != 0) {
        const auto locked = fixture.createMBTiles("locked.mbtiles", {});
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        paths.push_back(locked);
    }
    for (const auto& path : paths) {
        source.setAbsoluteMbTilesFilePath(path);
        // The path is kept exactly as given even when it cannot be opened.
        EXPECT_EQ(source.absoluteMbTilesFilePath(), path);
        EXPECT_FALSE(source.databaseQueue()) << path;
        EXPECT_EQ(source.tileForX(0, 0, 0), nullptr) << path;
    }
    // Opening must not create the missing file.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Each unusable path logs exactly one line.
    EXPECT_EQ(fixture.log().size(), paths.size());

    // Clearing the path clears both the stored path and the queue.
    source.setAbsoluteMbTilesFilePath(std::nullopt);
    EXPECT_FALSE(source.absoluteMbTilesFilePath());
    EXPECT_FALSE(source.databaseQueue());
}

TEST_F(QVLMBTilesTileSourceTest, ANewPathReplacesTheDatabase) {
    const auto red =
        fixture.createMBTiles("red.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kRed)}});
    const auto blue =
        fixture.createMBTiles("blue.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kBlue)}});
    source.setAbsoluteMbTilesFilePath(red);
    const auto first = source.databaseQueue();
    EXPECT_EQ(colourOf(0, 0, 0), kRed);
    source.setAbsoluteMbTilesFilePath(blue);
    // A new path builds a new queue rather than reusing the old one, and lookups then read the new
    // file.
    EXPECT_NE(source.databaseQueue(), first);
    EXPECT_EQ(source.databaseQueue()->path(), blue);
    EXPECT_EQ(colourOf(0, 0, 0), kBlue);
}

TEST_F(QVLMBTilesTileSourceTest, LookupsOnManyThreadsWhileThePathChanges) {
    const auto red =
        fixture.createMBTiles("red.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kRed)}});
    const auto blue =
        fixture.createMBTiles("blue.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kBlue)}});
    // The lookups share the source and their tallies: they run on pool threads and must
    // not reach into the test should it stop waiting for them.
    struct Lookups {
        // Held through a shared_ptr copied into every block, so a block still running after the
        // test gives up waiting touches nothing freed.
        QVLMBTilesTileSource source;
        std::atomic<int> finished{0};
        std::atomic<int> wrong{0};
    };
    const auto lookups = std::make_shared<Lookups>();
    lookups->source.setAbsoluteMbTilesFilePath(red);

    constexpr int kLookups = 64;
    for (int i = 0; i < kLookups; ++i) {
        // Each lookup runs on the global queue while this thread keeps changing the path.
        dispatch::Queue::global()->async([lookups] {
            const auto tile = lookups->source.tileForX(0, 0, 0);
            // A missing tile is accepted while the path changes; a tile of any colour other than
            // red or blue counts as wrong.
            if (tile && tile->pixelAt(0, 0) != kRed && tile->pixelAt(0, 0) != kBlue) {
                ++lookups->wrong;
            }
            ++lookups->finished;
        });
        // Every eighth iteration swaps the file: i = 0 and 16 choose blue, 8 and 24 choose red,
        // and so on.
        if (i % 8 == 0) {
            lookups->source.setAbsoluteMbTilesFilePath(i % 16 == 0 ? blue : red);
        }
    }
    // The main run loop is pumped until all 64 lookups have counted themselves.
    ASSERT_TRUE(dispatch::RunLoop::main().runUntil([&] { return lookups->finished == kLookups; }));
    EXPECT_EQ(lookups->wrong, 0);
}

// --- the database layer beneath

TEST_F(QVLMBTilesTileSourceTest, DatabaseQueueRunsWorkInTurn) {
    // The queue is built directly on the file, without a tile source.
    auto queue = QVLDatabaseQueue::databaseQueueWithPath(
        fixture.createMBTiles("queue.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kRed)}}));
    ASSERT_TRUE(queue);

    // Work asking the same queue again runs at once instead of waiting for itself.
    bool innerRan = false;
    // The second argument is how long to wait for the turn, 0.0 meaning not at all, and the result
    // says whether the work ran; the nested call on the same queue succeeds.
    EXPECT_TRUE(queue->inDatabase(
        [&](QVLSQLiteDatabase&) { innerRan = queue->inDatabase([](QVLSQLiteDatabase&) {}, 0.0); },
        0.0));
    EXPECT_TRUE(innerRan);

    // While another thread holds the turn, a caller that may not wait gets none.
    std::promise<void> holding;
    std::promise<void> release;
    // The holder may wait up to a second for the turn, then keeps it until release is set.
    std::thread holder([&] {
        queue->inDatabase(
            [&](QVLSQLiteDatabase&) {
                holding.set_value();
                release.get_future().wait();
            },
            1.0);
    });
    // Waiting here guarantees the holder has the turn before the probe below.
    holding.get_future().wait();
    bool ran = false;
    // With the turn taken and no wait allowed, the call fails and its work never runs.
    EXPECT_FALSE(queue->inDatabase([&](QVLSQLiteDatabase&) { ran = true; }, 0.0));
    EXPECT_FALSE(ran);
    release.set_value();
    holder.join();
    // After the holder returns, the turn is free again.
    EXPECT_TRUE(queue->inDatabase([&](QVLSQLiteDatabase&) { ran = true; }, 0.0));
    EXPECT_TRUE(ran);
}

// Tile files in write-ahead-log mode: reading must neither need nor leave the "-wal" and
// "-shm" files SQLite would otherwise create beside them.
TEST_F(QVLMBTilesTileSourceTest, AFileInWalModeReadsWithoutWritingBesideIt) {
    const auto path =
        fixture.createMBTiles("wal.mbtiles", {{0, 0, 0, MBTilesFixture::pngTile(kRed)}});
    {
        sqlite3* db = nullptr;
        // The file is switched to WAL mode with a separate connection, and closing it must leave
        // only the database file.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto folderEntries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.folder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    ASSERT_EQ(folderEntries(), std::vector<std::string>{"wal.mbtiles"});
    // A read-only folder stops only other users than root.
    std::filesystem::permissions(
        fixture.folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    // The folder is made read-only first, so any attempt to write beside the file fails; lookups
    // must still serve the tile, twice, and create nothing.
    source.setAbsoluteMbTilesFilePath(path);
    EXPECT_EQ(colourOf(0, 0, 0), kRed);
    EXPECT_EQ(colourOf(0, 0, 0), kRed);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"wal.mbtiles"});
    source.setAbsoluteMbTilesFilePath(std::nullopt);
    // Closing the source by clearing the path must leave the folder unchanged too.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"wal.mbtiles"});
    EXPECT_TRUE(fixture.log().empty());
}

// A damaged file is read once: SQLite's verdict stands for every later lookup (a fuzzed
// file made each lookup read a broken schema again, seconds per tile).
TEST_F(QVLMBTilesTileSourceTest, ADamagedFileAnswersNoTilesAndIsNotReadAgain) {
    // A kilobyte that begins with the SQLite header text and its terminating zero, so it passes as
    // a database file until its content is read.
    std::vector<std::uint8_t> bytes(1024, 0xA5);
    const std::string header = "SQLite format 3";
    std::copy(header.begin(), header.end(), bytes.begin());
    bytes[15] = 0;
    source.setAbsoluteMbTilesFilePath(fixture.createFile("damaged.mbtiles", bytes));
    // Setting the path succeeds because the file exists and is readable; the damage shows only
    // when queried.
    ASSERT_TRUE(source.databaseQueue());
    // A separate read-only connection on the same path, used to query the file directly.
    const auto database = QVLSQLiteDatabase::openReadOnly(source.databaseQueue()->path());
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->executeQuery(QVLMBTilesTileSource::kTileQuery, {0, 0, 0}));
    // The log size is recorded so that later queries can be shown to add nothing.
    const auto logged = fixture.log().size();
    // The same file, in place, now holds a valid database: the connection keeps its verdict.
    const auto valid = fixture.createMBTiles("valid.mbtiles", {{0, 0, 0, {1}}});
    // The valid database's bytes are written over the damaged file in place.
    std::ifstream validFile(valid, std::ios::binary);
    const std::string validBytes{std::istreambuf_iterator<char>(validFile), {}};
    std::fstream(source.databaseQueue()->path(), std::ios::binary | std::ios::in | std::ios::out)
        .write(validBytes.data(), static_cast<std::streamsize>(validBytes.size()));
    // The connection keeps its earlier verdict and fails again, logging nothing new.
    EXPECT_FALSE(database->executeQuery(QVLMBTilesTileSource::kTileQuery, {0, 0, 0}));
    EXPECT_EQ(fixture.log().size(), logged);
    // The source's own lookups fail at every zoom tried.
    for (std::uint64_t zoom : {0u, 1u, 2u}) {
        EXPECT_FALSE(colourOf(0, 0, zoom)) << zoom;
    }
}

TEST_F(QVLMBTilesTileSourceTest, PathsWithUriCharactersOpenAsPlainFiles) {
    // '?' and '#' would end the path of a URI, '%' would start an escape.
    for (const char* name : {"a?mode=rw.mbtiles", "b#c.mbtiles", "50%25 off.mbtiles"}) {
        // Each name holds a character that URI parsing would treat specially, yet the file with
        // exactly that name must open.
        source.setAbsoluteMbTilesFilePath(
            fixture.createMBTiles(name, {{0, 0, 0, MBTilesFixture::pngTile(kGreen)}}));
        EXPECT_EQ(colourOf(0, 0, 0), kGreen) << name;
    }
    EXPECT_TRUE(fixture.log().empty());
}

TEST_F(QVLMBTilesTileSourceTest, TwoOpenResultSetsOfOneQueryStepIndependently) {
    // Two rows for the same tile with one-byte blobs 1 and 2 tell the rows apart.
    const auto database = QVLSQLiteDatabase::openReadOnly(
        fixture.createMBTiles("nested.mbtiles", {{0, 0, 0, {1}}, {0, 0, 0, {2}}}));
    ASSERT_TRUE(database);
    auto outer = database->executeQuery(QVLMBTilesTileSource::kTileQuery, {0, 0, 0});
    ASSERT_TRUE(outer);
    ASSERT_TRUE(outer->next());
    {
        // A second result set of the same query, opened while the first is still open, must start
        // from the first row and step through both.
        auto inner = database->executeQuery(QVLMBTilesTileSource::kTileQuery, {0, 0, 0});
        ASSERT_TRUE(inner);
        EXPECT_TRUE(inner->next());
        EXPECT_TRUE(inner->next());
        EXPECT_FALSE(inner->next());
    }
    // Stepping the inner result set left the outer one on its first row.
    EXPECT_EQ(outer->dataForColumnIndex(0), std::vector<std::uint8_t>{1});
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->dataForColumnIndex(0), std::vector<std::uint8_t>{2});
    EXPECT_FALSE(outer->next());
    // Closing the result set frees the cached statement for the next query.
    outer->close();
    // The cached statement is free again and starts from the first row.
    auto again = database->executeQuery(QVLMBTilesTileSource::kTileQuery, {0, 0, 0});
    // The fresh query starts again at the first row.
    ASSERT_TRUE(again && again->next());
    EXPECT_EQ(again->dataForColumnIndex(0), std::vector<std::uint8_t>{1});
}

}  // namespace
