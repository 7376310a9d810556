/*
 * Keeps the last nonempty key in a process-wide optional guarded by a mutex, so keys can be
 * provided and read back from any thread.
 */
#include "Outside/GoogleMapsStandIn/Services.h"

#include <mutex>

namespace googlemaps {

namespace {

std::mutex keyMutex;
std::optional<std::string> providedKey;

}  // namespace

bool Services::provideAPIKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    std::lock_guard lock(keyMutex);
    providedKey = key;
    return true;
}

std::optional<std::string> Services::providedAPIKey() {
    std::lock_guard lock(keyMutex);
    return providedKey;
}

}  // namespace googlemaps
