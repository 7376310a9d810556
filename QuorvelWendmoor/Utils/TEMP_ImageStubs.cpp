/*
 * Four image functions with fixed results that ignore their other inputs: scaling, bundle lookup
 * and icon combining give null, and colouring hands the image back unchanged.
 */
#include "QuorvelWendmoor/Utils/QVLLudrinHelpers.h"
#include "QuorvelWendmoor/Utils/QVLWendmoorAppearance.h"
gfx::ImagePtr QVLLudrinHelpers::imageWithImage(const gfx::ImagePtr&, std::int64_t) {
    return nullptr;
}
gfx::ImagePtr QVLWendmoorAppearance::imageInWendmoorBundleWithName(const std::string&) {
    return nullptr;
}
gfx::ImagePtr QVLWendmoorAppearance::colouriseMonochromeImage(const gfx::ImagePtr& i,
                                                              const std::optional<cg::Color>&) {
    return i;
}
gfx::ImagePtr QVLWendmoorAppearance::combineIconsWithBackground(
    const gfx::ImagePtr&, const gfx::ImagePtr&, const gfx::ImagePtr&, double, double, double,
    double, const std::optional<cg::Color>&, const std::optional<cg::Color>&) {
    return nullptr;
}
