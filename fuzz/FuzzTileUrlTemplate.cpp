// Tile URL templates given by a host or a venue file.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "QuorvelWendmoor/adapters/QVLTileUrlTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first 24 bytes choose the tile, the rest is the template.
    std::uint64_t xyz[3] = {1, 2, 3};
    if (size >= sizeof xyz) {
        std::memcpy(xyz, data, sizeof xyz);
        data += sizeof xyz;
        size -= sizeof xyz;
    }
    const std::string urlTemplate(qv_fuzz::textOf(data, size));
    (void)QVLTileUrlTemplate::urlStringForTemplate(urlTemplate, xyz[0], xyz[1], xyz[2]);
    (void)QVLTileUrlTemplate::urlForTemplate(urlTemplate, xyz[0], xyz[1], xyz[2]);
    const auto constructor = QVLTileUrlTemplate::constructorForTemplate(urlTemplate);
    if (constructor) {
        (void)constructor(xyz[0] % 1024, xyz[1] % 1024, xyz[2] % 23);
    }
    return 0;
}
