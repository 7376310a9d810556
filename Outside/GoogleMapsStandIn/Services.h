#pragma once

#include <optional>
#include <string>

namespace googlemaps {

// The key a host provides. Unlike a closed SDK the stand-in checks no key: it keeps the
// last one so that hosts and tests can read it back.
class Services {
  public:
    Services() = delete;

    // Empty keys are refused (false), as a key that cannot be one.
    static bool provideAPIKey(const std::string& key);
    static std::optional<std::string> providedAPIKey();
};

}  // namespace googlemaps
