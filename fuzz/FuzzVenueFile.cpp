// Venue files of the outside platform.
#include <string>

#include "FuzzSupport.h"
#include "Outside/TarnwickSDK/VenueFileParser.h"
#include "Platform/rt/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)tarnwick::VenueFileParser::parse(std::string(qv_fuzz::textOf(data, size)));
    } catch (const rt::Exception& e) {
        // The one documented answer to a bad file; any other exception escapes and is a
        // finding.
        if (e.name() != tarnwick::VenueFileParser::kExceptionName) {
            throw;
        }
    }
    return 0;
}
