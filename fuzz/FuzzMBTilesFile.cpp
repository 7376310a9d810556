// MBTiles files: a fuzzed database file, read as a tile file.
#include <string>

#include "FuzzSupport.h"
#include "QuorvelWendmoor/adapters/QVLMBTilesTileSource.h"
#include "QuorvelWendmoor/adapters/QVLSQLiteDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs once per process and silences the database log for every input
    // that follows.
    static const bool quiet = [] {
        QVLSQLiteDatabase::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string& path = qv_fuzz::writeScratchFile(".mbtiles", data, size);
    QVLMBTilesTileSource source;
    source.setAbsoluteMbTilesFilePath(path);
    for (std::uint64_t zoom : {0u, 1u, 2u, 22u, 23u}) {
        (void)source.tileForX(0, 0, zoom);
        (void)source.tileForX(1, 1, zoom);
    }
    (void)source.tileDataForX(~std::uint64_t{0}, ~std::uint64_t{0}, 3);
    // Clearing the path before the source goes out of scope exercises the close step on whatever
    // the file turned out to be.
    source.setAbsoluteMbTilesFilePath(std::nullopt);
    return 0;
}
