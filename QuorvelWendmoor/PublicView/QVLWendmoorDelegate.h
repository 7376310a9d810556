#pragma once

#include "QuorvelWendmoor/Markers/QVLIndoorMapMarkersDelegate.h"
#include "QuorvelWendmoor/core/QVLIndoorMapCoreDelegate.h"
#include "QuorvelWendmoor/navigation/QVLIndoorMapNavigationDelegate.h"

// The host's delegate of the public view: one object answering for every layer of the
// map view. Each layer declares the part it calls (levels, the Google Maps objects and
// strings in the core; the info sheet in the marker layer; navigation and the position
// marker in the navigation layer), so no layer reaches up to the public view; a host
// derives from this class and overrides what it implements.
//
// Every member is optional: a host overrides the members it implements together with
// their `respondsTo...()` probe, and every sender asks the probe first and skips the step
// when it answers false. The defaults answer what an absent member gives (nothing, none,
// 0). Google Maps objects travel as std::any.
class QVLWendmoorDelegate : public QVLIndoorMapCoreDelegate,
                            public QVLIndoorMapMarkersDelegate,
                            public QVLIndoorMapNavigationDelegate {};
