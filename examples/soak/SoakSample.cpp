/*
 * Takes one snapshot of the process for the soak run. Memory comes from two sources:
 * /proc/self/statm gives the resident set, and mallinfo2 gives the heap. Live-object counts come
 * from the rt::LiveCount and rt::LiveAmount tallies for each tracked type, and cache sizes come
 * from the static accessors of the caches that hold images. take is the single entry point and
 * fills every field at once. bundleImageFiles is separate and is not called by take.
 */
#include "SoakSample.h"

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Outside/GoogleMapsStandIn/MapElement.h"
#include "Outside/GoogleMapsStandIn/TileCache.h"
#include "Platform/gfx/Image.h"
#include "Platform/rt/LiveTally.h"
#include "Platform/scn/Node.h"
#include "Platform/scn/SceneRenderer.h"
#include "Platform/ui/View.h"
#include "QuorvelWendmoor/Markers/QVLIndoorMapDefaultMarkerWrapper.h"
#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorResourceBundle.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKMarkerWrapper.h"
#include "QuorvelWendmoor/adapters/QVLIndoorMapSDKWrapper.h"

// statm reports sizes in pages, not bytes. The first field (total size) is read only to reach the
// second. A missing file or unreadable text gives 0. For example, 2500 resident pages with
// 4096-byte pages give 10,240,000 bytes.
std::int64_t SoakSample::residentSetBytes() {
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    std::int64_t sizePages = 0;
    std::int64_t residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) {
        return 0;
    }
    return residentPages * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::int64_t SoakSample::heapInUseBytes() {
    // mallinfo2 returns size_t fields, so their sum is converted to the signed type shared by
    // every sample field.
    const auto heap = mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

// Counts only the direct entries of the bundle directory that end in .png, without descending into
// subdirectories. The error_code form of the iterator turns an unreadable or missing directory
// into an empty loop and a result of 0, instead of an exception.
std::int64_t SoakSample::bundleImageFiles() {
    const auto bundle = QVLWendmoorResourceBundle::bundle();
    if (!bundle) {
        return 0;
    }
    std::int64_t files = 0;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(bundle->bundlePath(), error)) {
        files += file.path().extension() == ".png" ? 1 : 0;
    }
    return files;
}

SoakSample SoakSample::take(double minute) {
    SoakSample sample;
    sample.minute = minute;
    sample.residentBytes = residentSetBytes();
    sample.heapBytes = heapInUseBytes();
    sample.sceneNodes = rt::LiveCount<scn::Node>::live();
    sample.standInElements = rt::LiveCount<googlemaps::MapElement>::live();
    sample.mapMarkers = rt::LiveCount<QVLIndoorMapSDKMarkerWrapper>::live();
    sample.adapters = rt::LiveCount<QVLIndoorMapSDKOverlayWrapper>::live();
    sample.mapAdapters = rt::LiveCount<QVLIndoorMapSDKWrapper>::live();
    sample.markerModels = rt::LiveCount<QVLIndoorMapDefaultMarkerWrapper>::live();
    sample.views = rt::LiveCount<ui::View>::live();
    sample.images = rt::LiveCount<gfx::Image>::live();
    // Every image a cache keeps is alive and counted once among the images.
    sample.bundleImages = static_cast<std::int64_t>(QVLWendmoorAppearance::bundleImageCacheCount());
    sample.tileImages = googlemaps::TileCache::keptPictures();
    sample.tileImageBound = googlemaps::TileCache::keptPictureBound();
    sample.tilesOnTheirWay = googlemaps::TileCache::picturesOnTheirWay();
    sample.badgeImages =
        static_cast<std::int64_t>(QVLMapTextMarkerFactory::clusterBadgeCacheCount());
    sample.badgeBytes =
        static_cast<std::int64_t>(QVLMapTextMarkerFactory::clusterBadgeCacheBytes());
    // Everything alive that no bounded cache accounts for. For example, 120 images minus 10
    // bundle, 40 tile, 5 in-flight and 15 badge images leaves 50.
    sample.otherImages = sample.images - sample.bundleImages - sample.tileImages -
                         sample.tilesOnTheirWay - sample.badgeImages;
    sample.imageBytes = rt::LiveAmount<gfx::Image>::live();
    sample.glObjects = scn::SceneRenderer::liveGlObjects();
    return sample;
}
