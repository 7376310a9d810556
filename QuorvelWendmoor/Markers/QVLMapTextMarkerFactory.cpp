#include "QuorvelWendmoor/Markers/QVLMapTextMarkerFactory.h"

// The badge drawing lands with the marker icon drawing; until then the icon is handed back
// unchanged, so markers that stand for several show their plain icon.
gfx::ImagePtr QVLMapTextMarkerFactory::addClusterCountToIcon(
    const gfx::ImagePtr& icon, std::int64_t /*count*/, cg::Point /*position*/,
    std::int64_t /*alignment*/, const QVLIndoorMapTextMarkerAppearancePtr& /*appearance*/) {
    return icon;
}
