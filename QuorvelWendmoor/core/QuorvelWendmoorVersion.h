#pragma once

// Version of the view library, exported for hosts.
extern const double QuorvelWendmoorVersionNumber;
extern const char QuorvelWendmoorVersionString[];
