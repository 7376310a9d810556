#pragma once

// Version of the engine library; kept inside the library, not exported to hosts.
namespace quorvel_engine_internal {
extern const double QuorvelMapEngineVersionNumber;
extern const char QuorvelMapEngineVersionString[];
}  // namespace quorvel_engine_internal
