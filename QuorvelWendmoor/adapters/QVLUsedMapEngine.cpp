/*
 * Holds the process-wide engine preference, starting as Google Maps.
 */
#include "QuorvelWendmoor/adapters/QVLUsedMapEngine.h"

std::int64_t kQVLUsedMapEngine = QVLUsedMapEngineGoogleMaps;
