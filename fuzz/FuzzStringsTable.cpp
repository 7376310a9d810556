// Strings tables of the resource bundle (localised texts).
#include "FuzzSupport.h"
#include "Platform/ns/StringsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ns::StringsTable::Error error;
    // Parses the fuzz bytes as text; a failed parse gives an empty result and describes the
    // problem through the error pointer.
    const auto table = ns::StringsTable::parse(qv_fuzz::textOf(data, size), &error);
    if (!table) {
        (void)error.description();
        return 0;
    }
    // Looking up every key the parser reported also runs the value side of each accepted entry.
    for (const auto& key : table->keys()) {
        (void)table->stringForKey(key);
    }
    return 0;
}
