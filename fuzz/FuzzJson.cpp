// JSON text read by the platform's reader (descriptions, server answers, bundles).
#include "FuzzSupport.h"
#include "Platform/ns/JSONSerialization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = ns::JSONSerialization::parse(qv_fuzz::textOf(data, size));
    if (value) {
        // Reading back what was read must work too (strings are valid UTF-8 once parsed).
        (void)ns::JSONSerialization::parse(value->dump());
    }
    return 0;
}
