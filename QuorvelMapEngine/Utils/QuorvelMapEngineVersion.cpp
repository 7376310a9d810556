/*
 * Defines the library's internal version number and the identification string declared in its
 * header.
 */
#include "QuorvelMapEngine/Utils/QuorvelMapEngineVersion.h"

namespace quorvel_engine_internal {
const double QuorvelMapEngineVersionNumber = 3.8;
const char QuorvelMapEngineVersionString[] =
    "@(#)PROGRAM:QuorvelMapEngine  PROJECT:Wendmoor-3.8.0.19\n";
}  // namespace quorvel_engine_internal
