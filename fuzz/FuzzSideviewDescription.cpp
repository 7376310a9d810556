// Side-view descriptions (JSON files handed over by a host app).
#include <string>

#include "FuzzSupport.h"
#include "Platform/rt/Exception.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineCamera.h"
#include "QuorvelMapEngine/API/QuorvelMapEngineConstants.h"
#include "QuorvelMapEngine/API/QuorvelMapProjection.h"
#include "QuorvelMapEngine/Sideview/SideviewProjection.h"

namespace {

// A map view around a place near the description's usual buildings.
class FixedView : public QuorvelMapProjection {
  public:
    // The corners span 0.001° of latitude by 0.002° of longitude. Both screen and world
    // conversions return default zero values.
    cl::LocationCoordinate2D topLeftCoordinate() const override { return {48.001, 11.0}; }
    cl::LocationCoordinate2D bottomLeftCoordinate() const override { return {48.0, 11.0}; }
    cl::LocationCoordinate2D topRightCoordinate() const override { return {48.001, 11.002}; }
    cl::LocationCoordinate2D bottomRightCoordinate() const override { return {48.0, 11.002}; }
    cg::Point screenCoordinateFor(cl::LocationCoordinate2D) const override { return {}; }
    cl::LocationCoordinate2D worldCoordinateFor(cg::Point) const override { return {}; }
};

// Only this exception name counts as the input being rejected. Any other exception is rethrown so
// the fuzzer reports it as a crash.
bool isDescriptionError(const rt::Exception& e) {
    return e.name() == "InvalidSideviewDescriptionException";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = qv_fuzz::writeScratchFile(".json", data, size);
    std::shared_ptr<SideviewProjection> projection;
    try {
        projection = SideviewProjection::create(std::filesystem::path(path), 1100, 1000);
    } catch (const rt::Exception& e) {
        if (!isDescriptionError(e)) {
            throw;
        }
        return 0;
    }
    // A projection that was built answers every lookup without throwing.
    const FixedView view;
    const QuorvelMapEngineCamera camera({48.0005, 11.001}, 10, 20, 19);
    // Rows at x = 550 from far above to far below any plausible drawing, including 0 and an
    // extreme 1e9.
    for (double y : {-10.0, 0.0, 333.0, 999.0, 1e9}) {
        const cg::Point point{550, y};
        // The level found for each point feeds the lookups that follow, so they also see whatever
        // level the projection reports at the edges.
        const std::int64_t level = projection->levelNumber(point);
        (void)projection->levelHeight(point);
        (void)projection->point({48.0005, 11.001}, level);
        (void)projection->cameraBoundingRectangle(view, level);
        (void)projection->cameraForSideviewPoint(point, camera);
        (void)projection->coordinate(point);
        (void)projection->levelInfo(level);
    }
    (void)projection->cameraBoundingRectangle(view, kInvalidLevel);
    // The static form reads the file again on its own. Even after create accepted it, a
    // description error here still counts as a valid rejection.
    try {
        (void)SideviewProjection::levelInfo(0, std::filesystem::path(path));
    } catch (const rt::Exception& e) {
        if (!isDescriptionError(e)) {
            throw;
        }
    }
    return 0;
}
