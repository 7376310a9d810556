/*
 * Defines the two exported version constants: a number and an identifying string.
 */
#include "QuorvelWendmoor/core/QuorvelWendmoorVersion.h"

const double QuorvelWendmoorVersionNumber = 3.8;
const char QuorvelWendmoorVersionString[] =
    "@(#)PROGRAM:QuorvelWendmoor  PROJECT:Wendmoor-3.8.0.19\n";
